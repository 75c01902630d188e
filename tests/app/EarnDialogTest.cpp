/*
 * Steps a reward dialog frame by frame and checks its flying pictures, coin count-up,
 * pending-reward counter, coin bar and bag. The fixture shows a probe subclass over a balance of
 * 500 coins; the probe opens the pending counter to the tests and counts the finish and shop
 * callbacks. Tests move time on themselves by stepping frames, so the timed checks sit just before
 * and just after the expected moment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AppFixture.h"
#include "ui/base/BaseEarnDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"

namespace {

class ProbeEarnDialog : public BaseEarnDialog {
public:
    static ProbeEarnDialog* make(bool shopLink) {
        auto* d = new ProbeEarnDialog();
        // Set ahead of init(), so the flag is already in place for whatever init() builds from it.
        d->goldAddEnabled = shopLink;
        d->init();
        d->autorelease();
        return d;
    }
    void setPending(int n) { pendingRewards = n; }
    int pending() const { return pendingRewards; }
    void onEarnRewardsFinished() override { ++finished; }
    void onAddBtnClicked(eng::Ref*) override { ++shopOpened; }
    int finished = 0;
    int shopOpened = 0;
};

class EarnDialogTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        loadCommonSheet();
        // The starting balance is fixed before the dialog is made; the count-up figures build on
        // it, such as 500 + 20 = 520 after one tick.
        GameData::getInstance(false)->setCurGold(500);
        dialog = ProbeEarnDialog::make(false);
        dialog->setPopAnim(false);
        mgr()->showDialog(dialog);
    }
    void TearDown() override {
        mgr()->closeAllDialogs();
        AppFixture::TearDown();
    }
    // The reward pictures in flight (shown copies of the reward layout at depth 100).
    int flying() const {
        int n = 0;
        // The && chain runs left to right, so the static_cast is reached only by children the
        // dynamic_cast has matched. The whole condition adds 1 or 0.
        for (eng::Node* child : dialog->getChildren())
            n += dynamic_cast<CsbNode*>(child) && child->getLocalZOrder() == 100 && child->isVisible() &&
                 static_cast<CsbNode*>(child)->getCsbPath() == "res/dialog/reward/ui/Prop.csb";
        return n;
    }
    std::string goldText() const { return dialog->getGoldSpriteText()->getString(); }
    // A borrowed pointer: make() autoreleases the dialog and TearDown closes it, so it must not be
    // used after that.
    ProbeEarnDialog* dialog = nullptr;
};

TEST_F(EarnDialogTest, ThirtyFiveCoinsFlyThreePicturesHalfASecondApart) {
    int done = 0;
    dialog->playFlyRewardAnim(1, 35, eng::Vec2(0, 0), eng::Vec2(0, 500), [&done] { ++done; });
    std::vector<int> shown;
    // Steps of 1/60 s: the pictures leave at 0.1, 0.267 and 0.433 s.
    for (float t : {0.09f, 0.11f, 0.26f, 0.28f, 0.43f, 0.45f}) {
        while (eng::Director::getInstance()->getTotalFrames() * kFrame < t) step();
        shown.push_back(flying());
    }
    // Each pair of samples straddles one departure, so the count rises by one between 0.09 and
    // 0.11 s, 0.26 and 0.28 s, and 0.43 and 0.45 s.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    stepFrames(46);  // 1.22 s: the last one still flies
    EXPECT_EQ(done, 0);
    stepFrames(3);
    // The callback runs once for the whole flight, not once for each of the three pictures.
    EXPECT_EQ(done, 1);
    stepFrames(5);
    EXPECT_EQ(flying(), 0);
}

TEST_F(EarnDialogTest, ItemsFlyAtMostTenIntoTheBag) {
    dialog->playFlyRewardAnim(101, 25, eng::Vec2(0, 0), eng::Vec2(0, 500), nullptr);
    EXPECT_TRUE(dialog->getBag()->isVisible());
    stepFrames(40);
    // 25 items are capped at ten pictures, and after 40 frames (0.67 s) all ten are in the air
    // together.
    EXPECT_EQ(flying(), 10);
}

TEST_F(EarnDialogTest, NothingToFlyStillReportsTheReward) {
    int done = 0;
    dialog->playFlyRewardAnim(1, 9, eng::Vec2(0, 0), eng::Vec2(0, 500), [&done] { ++done; });
    dialog->playFlyRewardAnim(9999, 3, eng::Vec2(0, 0), eng::Vec2(0, 500), [&done] { ++done; });
    // Nine coins are too few for a picture and the id 9999 flies none either, yet both callbacks
    // have run before a single frame is stepped. A caller waiting on the callback is therefore not
    // left hanging.
    EXPECT_EQ(done, 2);
}

TEST_F(EarnDialogTest, AThousandCoinsCountUpTwentyATickAndEndOnTheBalance) {
    dialog->setPending(1);
    GameData::getInstance(false)->setCurGold(1500);
    dialog->playAddItemAnim(1, 1000);
    // The step spreads the sum over 50 ticks: 1000 / 50 = 20.
    EXPECT_EQ(dialog->getCountStep(), 20);
    stepFrames(1);
    EXPECT_EQ(dialog->getShownGold(), 520);
    stepFrames(49);
    EXPECT_EQ(dialog->getShownGold(), 1500);
    // Fifty ticks bring the shown figure to 500 + 50 * 20 = 1500, but the reward stays pending
    // until the following frame settles it.
    EXPECT_EQ(dialog->pending(), 1);
    GameData::getInstance(false)->setCurGold(1499);  // the real balance wins at the end
    stepFrames(1);
    EXPECT_EQ(dialog->pending(), 0);
    EXPECT_EQ(goldText(), "1499");
    EXPECT_EQ(countOf("game_update_top_info"), 1);
}

TEST_F(EarnDialogTest, TwoCoinRewardsRecomputeTheStepFromTheSum) {
    dialog->playAddItemAnim(1, 200);
    dialog->playAddItemAnim(1, 100);
    // The step comes from the combined sum, 300 / 50 = 6, not from the last reward alone, which
    // would give 2.
    EXPECT_EQ(dialog->getCountStep(), 6);
    dialog->setPending(2);
    EXPECT_EQ(dialog->getGoldToCount(), 300);
}

TEST_F(EarnDialogTest, EveryRewardShownFinishesHalfASecondAfterTheCountUp) {
    dialog->setPending(2);
    dialog->playAddItemAnim(101, 1);
    // An item reward is taken off the counter at once, while a coin reward waits for its count-up
    // to end.
    EXPECT_EQ(dialog->pending(), 1);
    dialog->playAddItemAnim(1, 10);  // ten ticks of 1
    // Ten frames count the coins and the eleventh settles the reward.
    stepFrames(11);
    EXPECT_EQ(dialog->pending(), 0);
    EXPECT_EQ(dialog->finished, 0);
    // 29 frames are 0.48 s, just short of the half second; the two after them pass it.
    stepFrames(29);
    EXPECT_EQ(dialog->finished, 0);
    stepFrames(2);
    EXPECT_EQ(dialog->finished, 1);
}

TEST_F(EarnDialogTest, AClaimDialogsCoinBarHasNoShopLink) {
    eng::Node* gold = dialog->getGoldRoot();
    ASSERT_NE(gold, nullptr);
    EXPECT_FALSE(gold->getChildByName("add")->isVisible());
    const eng::Vec2 at = gold->convertToWorldSpace(eng::Vec2(20, 20));
    touchDown(1, at);
    touchUp(1, at);
    EXPECT_EQ(dialog->shopOpened, 0);
    EXPECT_EQ(goldText(), "500");
}

}  // namespace

namespace {

TEST_F(EarnDialogTest, AHiddenBagComesBackAtItsOriginForTheNextReward) {
    eng::Node* bag = dialog->getBag();
    ASSERT_NE(bag, nullptr);
    dialog->showBag();
    stepFrames(10);
    EXPECT_TRUE(bag->isVisible());
    EXPECT_FLOAT_EQ(bag->getPosition().y, dialog->getBagOrigin().y);
    dialog->hideBag();
    stepFrames(10);
    EXPECT_FALSE(bag->isVisible());
    dialog->showBag();
    stepFrames(10);
    EXPECT_TRUE(bag->isVisible());
    // The second round would catch a bag that kept an offset from being hidden, since the first
    // showing starts from a fresh position.
    EXPECT_FLOAT_EQ(bag->getPosition().y, dialog->getBagOrigin().y);
}

}  // namespace
