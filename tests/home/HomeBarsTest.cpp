#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeFixture.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/ScrollView.h"
#include "feature/reward/RewardDialog.h"
#include "feature/starbox/StarBoxUI.h"
#include "sdk/RemoteDataMgr.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"
#include "ui/home/HomeButtomView.h"
#include "ui/home/HomeTopView.h"

namespace {

class HomeBars : public HomeFixture {
protected:
    static void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    // Every button of both columns stands at its slot.
    static void expectPlaced(HomeTopView* top) {
        for (size_t i = 0; i < top->getLeftColumn().size(); ++i)
            EXPECT_EQ(top->getLeftColumn()[i]->getPosition(),
                      HomeTopView::columnPosition(true, static_cast<int>(i), false));
        for (size_t i = 0; i < top->getRightColumn().size(); ++i)
            EXPECT_EQ(top->getRightColumn()[i]->getPosition(),
                      HomeTopView::columnPosition(false, static_cast<int>(i), false));
    }
};

TEST_F(HomeBars, ColumnsStandBelowTheBarAndSlideOutWhileTheMapScrolls) {
    EXPECT_EQ(HomeTopView::columnPosition(true, 0, false), eng::Vec2(-292.f, -184.f));
    EXPECT_EQ(HomeTopView::columnPosition(false, 2, false), eng::Vec2(292.f, -458.f));
    EXPECT_EQ(HomeTopView::columnPosition(true, 1, true), eng::Vec2(-492.f, -321.f));
    won("33");
    HomeTopView* top = openHome()->getHomeTopView();
    ASSERT_NE(top, nullptr);
    eng::Node* a = eng::Node::create();
    top->addFuncBtn(a, true);  // below the star chest
    ASSERT_EQ(top->getLeftColumn().size(), 2u);
    eng::Node* chest = top->getLeftColumn()[0];
    stepFrames(150);  // the pop-ins, and the scroll observers 2 s after the bar was built
    post("noti_map_scrol_begin");
    stepFrames(30);
    EXPECT_EQ(chest->getPosition(), HomeTopView::columnPosition(true, 0, true));
    EXPECT_EQ(a->getPosition(), HomeTopView::columnPosition(true, 1, true));
    EXPECT_EQ(top->getCsbNode()->getPosition(), eng::Vec2(0.f, 200.f));
    post("noti_map_scrol_end");
    stepFrames(30);
    EXPECT_EQ(a->getPosition(), HomeTopView::columnPosition(true, 1, false));
    EXPECT_EQ(top->getCsbNode()->getPosition(), eng::Vec2::ZERO);
}

struct Rebalance {
    int left, right;  // buttons before, the star chest at the top of the left column among them
    bool removeLeft;  // which column loses its first button
    int wantLeft, wantRight;
};
class RemovingButtons : public HomeBars, public ::testing::WithParamInterface<Rebalance> {};

TEST_P(RemovingButtons, ClosesUpAndKeepsTheColumnsWithinOneOfEachOther) {
    const Rebalance c = GetParam();
    RemoteDataMgr::getInstance()->setLoginId("linked");  // no cloud-save button of its own
    won("3");
    HomeTopView* top = openHome()->getHomeTopView();
    ASSERT_EQ(top->getLeftColumn().size(), 1u);  // the star chest, always there
    ASSERT_TRUE(top->getRightColumn().empty());
    std::vector<eng::Node*> left = {top->getLeftColumn()[0]}, right;
    for (int i = 1; i < c.left; ++i) top->addFuncBtn(left.emplace_back(eng::Node::create()), true);
    for (int i = 0; i < c.right; ++i) top->addFuncBtn(right.emplace_back(eng::Node::create()), false);
    eng::Node* gone = c.removeLeft ? left.front() : right.front();
    top->removeFuncBtn(gone);
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(static_cast<int>(top->getLeftColumn().size()), c.wantLeft);
    EXPECT_EQ(static_cast<int>(top->getRightColumn().size()), c.wantRight);
    expectPlaced(top);
    // A button already gone, or none at all, changes nothing.
    eng::Node* none = nullptr;
    top->removeFuncBtn(none);
    eng::Node* stranger = eng::Node::create();
    top->removeFuncBtn(stranger);
    EXPECT_NE(stranger, nullptr);
    EXPECT_EQ(static_cast<int>(top->getLeftColumn().size() + top->getRightColumn().size()),
              c.wantLeft + c.wantRight);
}

INSTANTIATE_TEST_SUITE_P(Columns, RemovingButtons,
                         ::testing::Values(Rebalance{4, 3, false, 3, 3}, Rebalance{4, 2, false, 3, 2},
                                           Rebalance{1, 3, true, 1, 2}, Rebalance{2, 2, true, 1, 2}));

// The feature buttons a player sees at a best level, top to bottom in each column.
struct Columns {
    const char* name;
    int won;                        // levels won with three stars
    bool christmas;                 // the day is in the Christmas season
    std::vector<std::string> left;  // class names
    std::vector<std::string> right;
};
void PrintTo(const Columns& c, std::ostream* os) {
    *os << c.name;
}
class FeatureColumns : public HomeBars, public ::testing::WithParamInterface<Columns> {};

std::vector<std::string> classNames(const std::vector<eng::Node*>& column) {
    std::vector<std::string> names;
    for (eng::Node* button : column) {
        auto* view = dynamic_cast<BaseView*>(button);
        names.push_back(view ? view->getClassName() : "?");
    }
    return names;
}

TEST_P(FeatureColumns, ComeWithTheBestLevelInTheirOrder) {
    const Columns& c = GetParam();
    setLevels(60);
    if (c.christmas) now_ = kDecemberNoon;
    RemoteDataMgr::getInstance()->setLoginId("");  // no account linked: the cloud-save button shows
    RemoteDataMgr::getInstance()->setPlayerId("");
    won(std::string(c.won, '3'));
    HomeTopView* top = openHome()->getHomeTopView();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(classNames(top->getLeftColumn()), c.left);
    EXPECT_EQ(classNames(top->getRightColumn()), c.right);
    expectPlaced(top);
    EXPECT_EQ(top->getHomeBonusIcon() != nullptr, c.won >= 3);
    // The star chest is the target of the stars that fly in from the map.
    EXPECT_EQ(mgr()->getStarBoxUI(), dynamic_cast<StarBoxUI*>(top->getLeftColumn()[c.won >= 3 ? 1 : 0]));
}

INSTANTIATE_TEST_SUITE_P(
    BestLevels, FeatureColumns,
    ::testing::Values(Columns{"level_1", 0, false, {"StarBoxUI"}, {"ArchiveUI"}},
                      Columns{"level_4", 3, false, {"HomeBonusIcon", "StarBoxUI"}, {"ArchiveUI"}},
                      Columns{"level_15",
                              14,
                              false,
                              {"HomeBonusIcon", "StarBoxUI", "DailyTasksUI"},
                              {"EarnGoldUI", "SpinUI", "ArchiveUI"}},
                      Columns{"level_35",
                              34,
                              false,
                              {"HomeBonusIcon", "StarBoxUI", "DailyTasksUI", "ChallengeUI"},
                              {"EarnGoldUI", "SpinUI", "StreakBtnUI", "ArchiveUI"}},
                      Columns{"level_35_at_christmas",
                              34,
                              true,
                              {"HomeBonusIcon", "StarBoxUI", "DailyTasksUI", "ChallengeUI"},
                              {"EarnGoldUI", "SpinUI", "StreakBtnUI", "ChristmasUI", "ArchiveUI"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(HomeBars, LoggingInTakesTheCloudSaveButtonAway) {
    won("3");
    HomeTopView* top = openHome()->getHomeTopView();
    ASSERT_NE(top->getArchiveUI(), nullptr);
    ASSERT_EQ(top->getRightColumn().size(), 1u);
    post("noti_user_login_complete");
    EXPECT_EQ(top->getArchiveUI(), nullptr);
    EXPECT_TRUE(top->getRightColumn().empty());
    post("noti_user_login_complete");  // a second login finds nothing to remove
    EXPECT_TRUE(top->getRightColumn().empty());
}

// Two free-coin rewards in quick succession: both are saved at once, the label counts up once to
// the whole amount, and the saved gold is never below the true total meanwhile.
TEST_F(HomeBars, FreeCoinsAreSavedAtOnceAndCountedUpOnTheLabel) {
    won("3");
    GameData::getInstance(false)->setCurGold(50);
    HomeTopView* top = openHome()->getHomeTopView();
    stepFrames(10);
    post("noti_earn_ads_gold");
    stepFrames(5);
    post("noti_earn_ads_gold");
    EXPECT_EQ(GameData::getInstance(false)->getCurGold(), 250);
    EXPECT_EQ(top->getPendingGold(), 200);
    clearPosts();
    for (int i = 0; i < 600 && (top->getPendingGold() > 0 || countOf("game_update_top_info") == 0); ++i) {
        step();
        ASSERT_EQ(GameData::getInstance(false)->getCurGold(), 250);
        ASSERT_LE(top->getShownGold(), 250);
    }
    EXPECT_EQ(top->getPendingGold(), 0);
    EXPECT_EQ(top->getShownGold(), 250);
    EXPECT_EQ(countOf("game_update_top_info"), 1);
    stepFrames(120);
    // Touch is free again once the animation is over.
    EXPECT_EQ(gameScene()->getChildByName("invalid_touch_node"), nullptr);
}

// A dialog with its own coin counter, opened over the home screen, shows it exactly on the home
// bar's counter: one counter, not two a little apart.
TEST_F(HomeBars, ARewardDialogsCoinCounterCoversTheHomeBarsOwn) {
    won("3");
    HomeTopView* top = openHome()->getHomeTopView();
    stepFrames(10);
    auto* dialog = RewardDialog::create({{1, 50}}, 1, false, 0);
    ASSERT_NE(dialog, nullptr);
    mgr()->showDialog(dialog);
    stepFrames(40);
    eng::Node* homeGold = top->getCsbNode()->getSubNode("gold");
    ASSERT_NE(homeGold, nullptr);
    ASSERT_NE(dialog->getGoldRoot(), nullptr);
    const eng::Vec2 home = homeGold->getParent()->convertToWorldSpace(homeGold->getPosition());
    const eng::Vec2 own =
        dialog->getGoldRoot()->getParent()->convertToWorldSpace(dialog->getGoldRoot()->getPosition());
    EXPECT_NEAR(own.x, home.x, 0.5f);
    EXPECT_NEAR(own.y, home.y, 0.5f);
}

TEST_F(HomeBars, TheBottomBarShowsTheNextLevelCappedAtTheLastAndSlidesAway) {
    won("333");
    HomeButtomView* bottom = openHome()->getHomeButtomView();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->getNextLevel(), 4);
    bottom->setNextLevel(99);
    EXPECT_EQ(bottom->getNextLevel(), 10);
    stepFrames(40);
    post("noti_map_scrol_begin");
    stepFrames(30);
    EXPECT_EQ(bottom->getCsbNode()->getPosition(), bottom->getRestPosition() - eng::Vec2(0.f, 400.f));
    post("noti_map_scrol_end");
    stepFrames(30);
    EXPECT_EQ(bottom->getCsbNode()->getPosition(), bottom->getRestPosition());
}

TEST_F(HomeBars, TheSettingsButtonOpensTheSettings) {
    won("333");
    HomeButtomView* bottom = openHome()->getHomeButtomView();
    stepFrames(10);
    auto* settings = dynamic_cast<eng::ui::Widget*>([&] {
        eng::Node* found = nullptr;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            if (n->getTag() == HomeButtomView::kSettingsTag) found = n;
            for (eng::Node* c : n->getChildren()) walk(c);
        };
        walk(bottom);
        return found;
    }());
    ASSERT_NE(settings, nullptr);
    bottom->onBtnClicked(settings);
    EXPECT_TRUE(mgr()->existDialog("SetDialog"));
}

}  // namespace
