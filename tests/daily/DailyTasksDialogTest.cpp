/*
 * Drives the daily tasks dialog and the home screen's buttons as a player would, on the shipped
 * table with a player at level 20. Each test prepares counters or claims through the tasks
 * manager, opens the dialog or adds a button to the scene, taps or moves the clock, then reads the
 * outcome from the widgets, the manager, the coins and the logged analytics. The widgets and the
 * tests share one DailyTasksMgr, so a change made directly in the manager must show on the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/LocalDay.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/LoadingBar.h"
#include "feature/dailytasks/DailyTasksDialog.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/dailytasks/DailyTasksUI.h"
#include "feature/reward/RewardDialog.h"
#include "feature/streak/StreakBtnUI.h"
#include "feature/streak/StreakConfig.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/LevelWinCommit.h"

namespace {

// The shipped table's beginner day: 1 clear 80 balls (50 coins), 2 clear 20 red (50 coins), 3 drop
// 15 balls (a bomb), 4 bounce 5 shots (80 coins), 5 use the bomb once (a laser).
class TasksDialog : public RewardsFixture {
protected:
    // Levels 1 to 19 get three stars, so level 20 is next and the day has the beginner tasks. The
    // stars must be set before the table is loaded, because loading also picks the day's tasks.
    // The 1000 coins are the base of the sums checked below.
    void SetUp() override {
        RewardsFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/lan/english.plist");
        LevelConfigMgr::getInstance(true);
        auto* data = GameData::getInstance(false);
        for (int id = 1; id < 20; ++id) data->setStarNum(id, 3);
        data->setCurGold(1000);
        mgr_ = DailyTasksMgr::getInstance(true);
        mgr_->loadLocalConfigs(nullptr);
    }
    // Half a second of frames passes before the dialog is handed back, so a test can tap its
    // buttons straight away.
    DailyTasksDialog* open() {
        DailyTasksDialog* dialog = DailyTasksDialog::create();
        mgr()->showDialog(dialog);
        advance(0.5f);
        return dialog;
    }
    // Searches by id because the place of a task in the list can change when the tasks are sorted.
    // Gives null for an id that is not among today's tasks.
    DailyTasksConfig* task(int id) {
        for (auto* t : mgr_->getCurTaskConfigs())
            if (t->getId() == id) return t;
        return nullptr;
    }
    // A row is known by its button, whose user data points at the task's config. Pass the id of
    // one of today's tasks, since the pointer is compared with what task() finds.
    eng::ui::Widget* itemOf(DailyTasksDialog* dialog, int id) {
        for (eng::ui::Widget* item : dialog->getItems()) {
            eng::Node* button = item->getChildByName("btn");
            if (button && button->getUserData() == task(id)) return item;
        }
        return nullptr;
    }
    // Claims in the manager alone, past the button and the reward dialog, so no coins are paid.
    // The box test relies on this: five claims and the box's 300 coins end at 1300.
    void claim(int id) { mgr_->earnRewardsFinished(task(id)); }
    DailyTasksMgr* mgr_ = nullptr;
};

// Three of five claims make 60 percent. The nodes count from 0, so the marker stands on marks[3],
// the task to be claimed next, and just the last node is grey.
TEST_F(TasksDialog, ThreeOfFiveClaimedFillTheBarToSixtyWithTheMarkerOnTheFourthNode) {
    for (int id : {1, 2, 3}) claim(id);
    DailyTasksDialog* dialog = open();
    eng::ui::LoadingBar* bar = dialog->getBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 60.f);
    const auto marks = dialog->barMarks();
    ASSERT_EQ(marks.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* sprite = dynamic_cast<eng::Sprite*>(marks[size_t(i)]);
        ASSERT_NE(sprite, nullptr);
        // Index 3 gives node_3.png and index 4 gives nodegrey_4.png.
        const std::string expected = "res/dialog/DailyTasks/img/node" + std::string(i == 4 ? "grey" : "") +
                                     "_" + std::to_string(i) + ".png";
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(expected);
        ASSERT_NE(frame, nullptr) << expected;
        // The sprite is matched to its picture by the rectangle it shows of the sheet.
        EXPECT_TRUE(sprite->getTextureRect().equals(frame->getRect())) << expected;
    }
    EXPECT_FLOAT_EQ(bar->getChildByName("location")->getPositionX(), marks[3]->getPositionX());
    EXPECT_FALSE(dialog->getAllClaimed());
    EXPECT_EQ(analyticsCount("logEventName task_open"), 1);
    EXPECT_TRUE(mgr_->getDailyTaskTipState());
}

// The ad must be loaded before the tap. Task 1 pays 50 coins, doubled to 100, so 1000 becomes
// 1100.
TEST_F(TasksDialog, FinishingATaskByAdGivesTheRewardDoubledAndClaimsIt) {
    loadRewardAd();
    DailyTasksDialog* dialog = open();
    eng::ui::Widget* item = itemOf(dialog, 1);  // 50 coins for 80 balls
    ASSERT_NE(item, nullptr);
    tap(item->getChildByName("btn"));
    advance(2.f);  // the stand-in ad plays and pays
    ASSERT_TRUE(mgr()->existDialog("RewardDialog"));
    EXPECT_EQ(gold(), 1100);
    EXPECT_EQ(analyticsCount("logEventAdsReward item_1"), 1);
    EXPECT_EQ(analyticsCount("logEventNameIII task_finish"), 1);
    EXPECT_EQ(task(1)->getState(), DailyTasksConfig::kClaimed);
    // No ball was cleared here: the claim itself raises the counter to the task's target of 80.
    EXPECT_EQ(mgr_->getTaskFinishCnt(DAILY_TASK_CLEAR_ALL), 80);
    EXPECT_FALSE(item->getChildByName("btn")->isVisible());
    EXPECT_TRUE(item->getChildByName("complete")->isVisible());
}

// With no ad to show, the tap must leave the state and the coins as they were and open no reward
// dialog.
TEST_F(TasksDialog, WithoutAnAdAnOngoingTaskStaysOngoing) {
    config().reward.load = host::HostConfig::Load::Failed;
    DailyTasksDialog* dialog = open();
    tap(itemOf(dialog, 1)->getChildByName("btn"));
    advance(1.f);
    EXPECT_EQ(task(1)->getState(), DailyTasksConfig::kOngoing);
    EXPECT_FALSE(mgr()->existDialog("RewardDialog"));
    EXPECT_EQ(gold(), 1000);
}

TEST_F(TasksDialog, AClaimableTaskIsClaimedAtOnceAndItsRewardCanStillBeDoubled) {
    // Twenty red balls are the target of task 2. Saving the counters is what turns the task
    // claimable, so it has to come before the dialog is opened.
    mgr_->mDailyClearRedCnt = 20;
    mgr_->saveDailyRecords();
    DailyTasksDialog* dialog = open();
    tap(itemOf(dialog, 2)->getChildByName("btn"));
    EXPECT_TRUE(mgr()->existDialog("RewardDialog"));
    EXPECT_EQ(task(2)->getState(), DailyTasksConfig::kClaimed);
    EXPECT_EQ(gold(), 1050);  // the reward dialog grants when it is built
    // Task 2 sits in slot 2, whose six bits start at bit 6. The id is shifted left by one and the
    // lowest bit marks the claim, which gives 5.
    EXPECT_EQ((mgr_->getDailyTaskState() >> 6) & 0x3f, (2 << 1) | 1);
}

TEST_F(TasksDialog, AllFiveClaimedShowTheBoxWhichOpensOnce) {
    for (int id = 1; id <= 5; ++id) claim(id);
    DailyTasksDialog* dialog = open();
    EXPECT_TRUE(dialog->getAllClaimed());
    eng::Node* box = dialog->getCsbNode()->getSubNode("root/box");
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(dialog->getBar()->isVisible());
    tap(dialog->getCsbNode()->getSubNode("root/box/n/btnBox"));
    EXPECT_TRUE(mgr()->existDialog("RewardDialog"));
    EXPECT_TRUE(mgr_->getDailyBoxEarnState());
    EXPECT_EQ(gold(), 1300);  // the shipped box: 300 coins and two bombs
    // With five tasks claimed the box was the last thing to collect, so taking it brings the count
    // to 0.
    EXPECT_EQ(mgr_->getCanEarnRewardCnt(), 0);
}

TEST_F(TasksDialog, MidnightWithTheDialogOpenBringsTheNewDaysTasks) {
    for (int id = 1; id <= 5; ++id) claim(id);
    DailyTasksDialog* dialog = open();
    ASSERT_TRUE(dialog->getAllClaimed());
    moveToNextDay();
    advance(0.1f);
    EXPECT_FALSE(dialog->getAllClaimed());
    EXPECT_TRUE(dialog->getBar()->isVisible());
    EXPECT_EQ(mgr_->getClaimedCnt(), 0);
    // One refresh comes from loading the table in SetUp, the other from the new day found while
    // the dialog is open.
    EXPECT_EQ(analyticsCount("logEventNameIIIII task_refresh"), 2);
    EXPECT_EQ(dialog->getClockText().size(), 8u);
}

// The button shows the progress of task 1 while the dot answers for the whole day: 25 red balls
// finish task 2, so the dot appears although the text still reads 30/80.
TEST_F(TasksDialog, TheHomeButtonShowsTheNextTaskAndWhatCanBeClaimed) {
    DailyTasksUI* button = DailyTasksUI::create();
    scene()->addChild(button);
    advance(0.1f);
    EXPECT_EQ(button->getStatusText(), "0/80");
    EXPECT_FALSE(button->isDotShown());
    mgr_->mDailyClearAllCnt = 30;
    mgr_->mDailyClearRedCnt = 25;
    mgr_->saveDailyRecords();
    EXPECT_EQ(button->getStatusText(), "30/80");
    EXPECT_TRUE(button->isDotShown());
    EXPECT_EQ(button->getDotText(), "!");
    for (int id = 1; id <= 5; ++id) claim(id);
    EXPECT_EQ(button->getDotText(), "!");  // the box waits
    mgr_->setDailyBoxEarnState(true);
    EXPECT_FALSE(button->isDotShown());
    // Its half-second tick picks the next day's tasks while the home screen stays open.
    moveToNextDay();
    // A little more than the half-second tick, so that it runs at least once after the date has
    // changed.
    advance(0.6f);
    EXPECT_EQ(mgr_->getClaimedCnt(), 0);
    EXPECT_EQ(button->getStatusText(), "0/80");
    tap(button->getCsbNode()->getSubNode("btn"));
    EXPECT_TRUE(mgr()->existDialog("DailyTasksDialog"));
}

// A level played and won from the home screen's point of view: the board's counts and the win's
// commit move the tasks button's counter and start the streak with its clock; a failed attempt
// moves nothing.
TEST_F(TasksDialog, AWonLevelRaisesTheTaskCounterAndTheStreakOnTheHomeButtons) {
    auto* data = GameData::getInstance(false);
    for (int id = 20; id < 22; ++id) data->setStarNum(id, 3);  // level 22 is next
    StreakConfig::getIntance(true);
    DailyTasksUI* tasksButton = DailyTasksUI::create();
    StreakBtnUI* streakButton = StreakBtnUI::create();
    scene()->addChild(tasksButton);
    scene()->addChild(streakButton);
    advance(0.1f);
    EXPECT_EQ(tasksButton->getStatusText(), "0/80");
    EXPECT_FALSE(streakButton->getCsbNode()->getSubNode("btn/n/win")->isVisible());

    // A failed attempt: its counts are rolled back.
    mgr_->restoreDailyRecords();
    // These five counts are live but never saved, so the restore that follows takes them back to
    // 0.
    for (int i = 0; i < 5; ++i) mgr_->addOneRecord(mgr_->getDailyClearAllCnt());
    mgr_->restoreDailyRecords();
    EXPECT_EQ(tasksButton->getStatusText(), "0/80");

    // A won attempt of level 22.
    mgr_->restoreDailyRecords();
    for (int i = 0; i < 12; ++i) mgr_->addOneRecord(mgr_->getDailyClearAllCnt());
    LevelData level;
    level.id = 22;
    // The win's commit saves the twelve live counts, so no separate saveDailyRecords is needed
    // before the button reads 12/80.
    commitLevelWin(22, 0, &level);
    advance(0.1f);
    EXPECT_EQ(tasksButton->getStatusText(), "12/80");
    EXPECT_EQ(StreakConfig::getIntance(false)->getStreakWinCnt(), 1);
    // Leaving the level builds the home screen again, and its streak button with it.
    streakButton->removeFromParent();
    streakButton = StreakBtnUI::create();
    scene()->addChild(streakButton);
    advance(0.1f);
    EXPECT_TRUE(streakButton->getCsbNode()->getSubNode("btn/n/win")->isVisible());
    // The streak's clock starts at the win with thirty minutes.
    EXPECT_EQ(streakButton->getClockText(), "30:00");
}

}  // namespace
