/*
 * Drives the daily bonus dialog and its home screen button through taps and stepped time, then
 * checks gold, items, saved progress and what is visible. Each test sets the saved claim state
 * first and opens the dialog after it, so the dialog starts from that state. A claim is judged
 * twice: by what is saved right after the tap, and by whether the dialog closes by itself in time.
 * The reward table, the starting gold and the clock come from the fixture, which makes the sums
 * exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RewardsFixture.h"
#include "data/GameData.h"
#include "data/LocalDay.h"
#include "feature/dailybonus/DailyRewardConfig.h"
#include "feature/dailybonus/DailybonusDialog.h"
#include "feature/dailybonus/HomeBonusIcon.h"
#include "ui/base/CsbNode.h"

namespace {

// Starts each test with a full seven-day table and 1000 gold. No claim is saved, so without
// claimedBefore() the dialog opens on day 1.
class BonusDialog : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/lan/english.plist");
        // Each entry is a day number from 1, then pairs of item id and amount. Id 1 is gold and
        // 104 the bomb, so day 2 gives 150 gold and one bomb. The saved index counts from 0: day 2
        // is index 1.
        days_ = {{1, {{1, 100}}},
                 {2, {{1, 150}, {104, 1}}},
                 {3, {{1, 200}}},
                 {4, {{101, 1}}},
                 {5, {{1, 300}}},
                 {6, {{102, 2}}},
                 {7, {{1, 500}, {101, 1}, {104, 1}}}};
        DailyRewardConfig::getInstance(true)->setDailyRewards(days_);
        GameData::getInstance(false)->setCurGold(1000);
    }
    // Claimed last at `daysAgo` days before today, the next day of the cycle being `savedIndex`.
    void claimedBefore(int daysAgo, int savedIndex) {
        auto* data = GameData::getInstance(false);
        // The day decides whether a claim is open, the index which day is next. A negative
        // `daysAgo` puts the last claim in the future.
        data->setLastDailyBonusYDay(localDayNumber() - daysAgo);
        data->setDailyBonus(savedIndex);
    }
    // Tests use the returned pointer only until the dialog closes; after that they ask the manager
    // by name.
    DailybonusDialog* open() {
        DailybonusDialog* dialog = DailybonusDialog::create();
        mgr()->showDialog(dialog);
        advance(0.5f);
        return dialog;
    }
    // The result is used without a null check, so a path must name a node of the layout.
    eng::Node* node(DailybonusDialog* d, const char* path) { return d->getCsbNode()->getSubNode(path); }
    // Runs until the dialog has closed, at most `seconds`.
    bool closesWithin(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.1f) {
            if (!mgr()->existDialog("DailybonusDialog")) return true;
            advance(0.1f);
        }
        // The loop looks before each step, so a dialog that closes during the last step is caught
        // only here.
        return !mgr()->existDialog("DailybonusDialog");
    }
    std::vector<DailyReward> days_;
};

TEST_F(BonusDialog, TheFirstClaimGivesDayOneAtOnceSavesTheCycleAndCloses) {
    DailybonusDialog* dialog = open();
    EXPECT_TRUE(dialog->getCanClaim());
    EXPECT_EQ(dialog->getDayIndex(), 0);
    EXPECT_TRUE(node(dialog, "root/get")->isVisible());
    EXPECT_FALSE(node(dialog, "root/btn_ok")->isVisible());
    // Opening alone already stores today here, before any claim.
    EXPECT_EQ(GameData::getInstance(false)->getDailyCloseFullDay(), localDayNumber());
    tap(node(dialog, "root/get/btn1"));
    // Granted and saved before anything flies.
    EXPECT_EQ(gold(), 1100);
    auto* data = GameData::getInstance(false);
    EXPECT_EQ(data->getLastDailyBonusYDay(), localDayNumber());
    EXPECT_EQ(data->getDailyBonus(), 1);
    EXPECT_EQ(saved("total_daily_times"), 1);
    EXPECT_EQ(analyticsCount("logEventNameIII daily_bonus"), 1);
    EXPECT_FALSE(node(dialog, "root/get")->isVisible());
    EXPECT_TRUE(closesWithin(6.f));
    // The same sum after closing shows that the flying rewards don't pay a second time.
    EXPECT_EQ(gold(), 1100);
    EXPECT_EQ(countOf("game_update_top_info") >= 1, true);
}

TEST_F(BonusDialog, ADoubledClaimAfterAnAdGivesTwiceTheDay) {
    claimedBefore(1, 1);  // day 2: 150 coins and a bomb
    loadRewardAd();
    DailybonusDialog* dialog = open();
    EXPECT_EQ(dialog->getDayIndex(), 1);
    // Read before the tap, so the check holds whatever number of bombs the player starts with.
    const int bombs = GameData::getInstance(false)->getItemCount(104);
    tap(node(dialog, "root/get/btnx"));
    advance(2.f);  // the stand-in ad plays and pays
    // 1000 + 2 * 150.
    EXPECT_EQ(gold(), 1300);
    EXPECT_EQ(GameData::getInstance(false)->getItemCount(104), bombs + 2);
    EXPECT_EQ(dialog->getMultiple(), 2);
    EXPECT_EQ(analyticsCount("logEventAdsReward item_1"), 1);
    EXPECT_EQ(analyticsCount("logEventAdsReward item_104"), 1);
    EXPECT_EQ(GameData::getInstance(false)->getDailyBonus(), 2);
    EXPECT_TRUE(closesWithin(6.f));
}

TEST_F(BonusDialog, WithoutAnAdTheDoubledClaimChangesNothingAndGivesTouchesBack) {
    config().reward.load = host::HostConfig::Load::Failed;
    DailybonusDialog* dialog = open();
    tap(node(dialog, "root/get/btnx"));
    advance(0.5f);
    EXPECT_EQ(gold(), 1000);
    EXPECT_TRUE(dialog->getCanClaim());
    // Still 0, the value before any claim, so the failed ad has not used up the day.
    EXPECT_EQ(GameData::getInstance(false)->getLastDailyBonusYDay(), 0);
    tap(node(dialog, "root/get/btn1"));  // the plain claim still works: touches are back
    EXPECT_EQ(gold(), 1100);
}

TEST_F(BonusDialog, OpenedAgainTheSameDayShowsTheClaimedDayAndTheTip) {
    claimedBefore(0, 0);  // day 7 claimed today
    DailybonusDialog* dialog = open();
    EXPECT_FALSE(dialog->getCanClaim());
    // The saved index has wrapped to 0, so the day just claimed is the last of the cycle, index 6.
    EXPECT_EQ(dialog->getDayIndex(), 6);
    EXPECT_FALSE(node(dialog, "root/get")->isVisible());
    EXPECT_TRUE(node(dialog, "root/tip")->isVisible());
    EXPECT_TRUE(node(dialog, "root/days/day_7/complete")->isVisible());
    EXPECT_TRUE(node(dialog, "root/days/day_1/complete")->isVisible());
    tap(node(dialog, "root/btn_ok"));
    EXPECT_TRUE(closesWithin(1.f));
    EXPECT_EQ(GameData::getInstance(false)->getDailyBonus(), 0);
}

TEST_F(BonusDialog, AClockSetBackOffersNothing) {
    // The last claim lies two days ahead of today, as after the clock was turned back.
    claimedBefore(-2, 3);
    DailybonusDialog* dialog = open();
    EXPECT_FALSE(dialog->getCanClaim());
    EXPECT_FALSE(node(dialog, "root/get")->isVisible());
}

TEST_F(BonusDialog, ADayWithoutRewardsIsStillSavedAndTheDialogStillCloses) {
    // Day 1 stays in the table with an empty list, unlike a day that is missing from it. The
    // changed table is set again before the dialog opens.
    days_[0].rewards.clear();
    DailyRewardConfig::getInstance(true)->setDailyRewards(days_);
    DailybonusDialog* dialog = open();
    tap(node(dialog, "root/get/btn1"));
    EXPECT_EQ(GameData::getInstance(false)->getDailyBonus(), 1);
    EXPECT_TRUE(closesWithin(4.f));
    // A leftover node of this name would mean that touches are still blocked after the dialog has
    // gone.
    EXPECT_EQ(gameScene()->getChildByName("invalid_touch_node"), nullptr);
}

TEST_F(BonusDialog, AShortTableLeavesTheMissingDayUnclaimableAndTheGameTouchable) {
    claimedBefore(1, 5);
    // Index 5 asks for day 6, but the table ends at day 2.
    DailyRewardConfig::getInstance(true)->setDailyRewards({days_[0], days_[1]});
    DailybonusDialog* dialog = open();
    tap(node(dialog, "root/get/btn1"));
    EXPECT_EQ(GameData::getInstance(false)->getDailyBonus(), 5);  // nothing saved
    EXPECT_EQ(gameScene()->getChildByName("invalid_touch_node"), nullptr);
    tap(node(dialog, "root/btn_x"));
    EXPECT_TRUE(closesWithin(1.f));
}

TEST_F(BonusDialog, TheHomeButtonQuietsAfterTheClaimAndWakesOnTheNextDay) {
    HomeBonusIcon* icon = HomeBonusIcon::create();
    scene()->addChild(icon);
    advance(0.1f);
    EXPECT_TRUE(icon->isClaimable());
    EXPECT_TRUE(icon->getCsbNode()->getSubNode("btn/n2")->isVisible());
    tap(icon->getCsbNode()->getSubNode("btn"));
    ASSERT_TRUE(mgr()->existDialog("DailybonusDialog"));
    advance(0.5f);
    // The button opened this dialog, so it is fetched from the manager by name.
    tap(mgr()->getDialog("DailybonusDialog")->getCsbNode()->getSubNode("root/get/btn1"));
    EXPECT_TRUE(closesWithin(6.f));
    EXPECT_FALSE(icon->isClaimable());
    EXPECT_FALSE(icon->getCsbNode()->getSubNode("btn/n2")->isVisible());
    moveToNextDay();
    // The icon gets a little over a second to notice the new day by itself; nothing reopens or
    // rebuilds it.
    advance(1.2f);
    EXPECT_TRUE(icon->isClaimable());
}

}  // namespace
