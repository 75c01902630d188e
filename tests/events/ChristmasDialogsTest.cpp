#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "data/LocalDay.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "feature/christmas/ChristmasDialog.h"
#include "feature/christmas/ChristmasGiftEarnDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/christmas/ChristmasUI.h"
#include "feature/reward/RewardDialog.h"

namespace {

class ChristmasDialogs : public EventsFixture {
protected:
    ChristmasMgr* christmas() { return ChristmasMgr::getInstance(false); }
    ChristmasDialog* openTree() {
        ChristmasDialog* tree = ChristmasDialog::create();
        mgr()->showDialog(tree);
        advance(1.f);
        return tree;
    }
    // A point of the tree picture in the tree node's space.
    static eng::Vec2 treePoint(float x, float fromTop) { return eng::Vec2(x, 860.f - fromTop); }
};

TEST(ChristmasTreeTap, ThePixelUnderTheFingerStaysInsideThePicture) {
    struct Case {
        float x, y;
        long index;
    };
    // A 4 x 2 picture over a 4 x 2 node: rows top first, the alpha the fourth byte.
    for (Case c :
         {Case{0.f, 0.f, 3 + 4 * 4}, Case{3.9f, 1.9f, 3 + 4 * 3}, Case{1.5f, 0.5f, 3 + 4 * (1 + 4)},
          Case{4.f, 0.f, 3 + 4 * (3 + 4)}, Case{0.f, 2.f, 3}, Case{-0.1f, 1.f, -1}, Case{2.f, 2.1f, -1}})
        EXPECT_EQ(ChristmasDialog::alphaIndex(c.x, c.y, 4.f, 2.f, 4, 2), c.index) << c.x << "," << c.y;
    // A picture half the node's size is read at the matching place.
    EXPECT_EQ(ChristmasDialog::alphaIndex(7.9f, 3.9f, 8.f, 4.f, 4, 2), 3 + 4 * 3);
}

TEST_F(ChristmasDialogs, TheTreeOffersOneSweetADayOnAnOpaqueTap) {
    christmas()->setSweetsCnt(0);
    ChristmasDialog* tree = openTree();
    ASSERT_NE(tree->getPlacedSweet(), nullptr);
    EXPECT_TRUE(tree->getPlacedSweet()->isVisible());
    tree->onTreeTapped(treePoint(10.f, 20.f));  // the sky beside the tree
    EXPECT_EQ(tree->getTreeTaps(), 0);
    tree->onTreeTapped(treePoint(300.f, 650.f));  // the lowest branches
    tree->onTreeTapped(treePoint(300.f, 650.f));
    advance(2.f);
    EXPECT_EQ(christmas()->getSweetsCnt(), 1);
    EXPECT_EQ(christmas()->getSweetsGetYDay(), localDayNumber());
    EXPECT_FALSE(tree->getPlacedSweet()->isVisible());
    mgr()->closeAllDialogs();
    step();
    tree = openTree();  // the same day: no sweet on the tree
    EXPECT_EQ(tree->getPlacedSweet(), nullptr);
    mgr()->closeAllDialogs();
    step();
    moveToNextDay();
    tree = openTree();
    EXPECT_NE(tree->getPlacedSweet(), nullptr);
}

TEST_F(ChristmasDialogs, BuyingAGiftPaysItsSweetsAndMovesTheMarkerOn) {
    christmas()->setSweetsCnt(3);
    ChristmasDialog* tree = openTree();
    EXPECT_TRUE(mgr()->getDialog("ChristmasDialog"));
    const auto& gifts = christmas()->getConfigs();
    EXPECT_EQ(tree->getGiftNodes()[0]->getTag(), ChristmasConfig::kCurrent);
    EXPECT_TRUE(tree->getMarker()->isVisible());
    // The tutorial's copy of the first gift buys it like the real one.
    tap(node(tree, "root/tutorial/it/btn"));
    auto* claim = static_cast<ChristmasGiftEarnDialog*>(mgr()->getDialog("ChristmasGiftEarnDialog"));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->getOfferedMultiple(), 1);
    EXPECT_EQ(claim->getCsbNode()->getCsbPath(), "res/dialog/Christmas/ui/ChristmasEarnDialog1.csb");
    advance(2.5f);  // the box bursts, the rewards come out
    const int before = gold();
    tap(node(claim, "root/btns/btn1"));
    EXPECT_EQ(gold(), before + gifts[0]->rewards[0].count);
    EXPECT_EQ(christmas()->getSweetsCnt(), 3 - gifts[0]->getNeedSweets());
    EXPECT_EQ(christmas()->getEarnStates(), "21");
    ASSERT_TRUE(closesWithin("ChristmasGiftEarnDialog", 8.f));
    EXPECT_EQ(countOf("noti_updat_christmas_tutorial"), 1);
    advance(1.f);
    EXPECT_EQ(tree->getGiftNodes()[0]->getTag(), ChristmasConfig::kEarned);
    EXPECT_EQ(tree->getGiftNodes()[1]->getTag(), ChristmasConfig::kCurrent);
    EXPECT_FALSE(gameTouchBlocked());
}

// The tree's one glow marks the gift that can be bought: the tutorial's copy of the first gift while
// the tutorial shows it, the first gift itself once the tutorial is closed.
TEST_F(ChristmasDialogs, TheGlowFollowsTheFirstGiftFromTheTutorialToTheTree) {
    christmas()->setSweetsCnt(3);
    std::vector<std::string> lines;
    eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    ChristmasDialog* tree = openTree();
    const auto holds = [](eng::Node* holder, eng::Node* glow) {
        for (eng::Node* n = glow ? glow->getParent() : nullptr; n; n = n->getParent())
            if (n == holder) return true;
        return false;
    };
    ASSERT_NE(tree->getGlow(), nullptr);
    EXPECT_TRUE(holds(node(tree, "root/tutorial/it"), tree->getGlow()));
    tap(node(tree, "root/tutorial/bg"));
    advance(0.5f);
    EXPECT_TRUE(holds(tree->getGiftNodes()[0], tree->getGlow()));
    eng::setLogSink(nullptr);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("already has a parent"), std::string::npos) << line;
}

TEST_F(ChristmasDialogs, TheLastTreeGiftBringsTheBigFinalGiftEvenAfterARestart) {
    // Every tree gift earned and the big one left current, as when the game closed before it.
    christmas()->setEarnState(0, 2);
    for (int i = 0; i < 10; ++i) christmas()->setEarnState(i, 2);
    christmas()->setEarnState(10, 1);
    ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
    openTree();
    advance(2.f);
    auto* reward = static_cast<RewardDialog*>(mgr()->getDialog("RewardDialog"));
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(christmas()->isFinalGiftEarned());
    EXPECT_EQ(reward->getRewards(), christmas()->getConfigs()[10]->rewards);
}

TEST_F(ChristmasDialogs, TheHomeButtonCollectsAWaitingSweetAndLetsTheMapGoOn) {
    christmas()->setSweetsCnt(0);
    christmas()->setWaitGetSweetState(true);
    ChristmasUI* button = ChristmasUI::create();
    mgr()->getHomeRootNode()->addChild(button);
    step();
    eng::NotificationCenter::getInstance()->postNotification("noti_play_collect_sweets_anim");
    advance(0.5f);
    EXPECT_EQ(christmas()->getSweetsCnt(), 1);
    EXPECT_FALSE(christmas()->getWaitGetSweetState());
    EXPECT_EQ(countOf("noti_map_ready_finish"), 0);
    advance(1.f);
    EXPECT_EQ(countOf("noti_map_ready_finish"), 1);
    EXPECT_TRUE(node(button, "btn/anim/dot")->isVisible());  // one sweet buys the first gift
}

}  // namespace
