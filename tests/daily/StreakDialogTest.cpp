/*
 * Shows the streak dialog and the home button in a running app and moves time on with run(),
 * checking the bar, the clock text and the state left behind. The dialog animates from the count
 * last shown to the current one, at 20 percent of the bar a step, then records the new count as
 * shown. getIntance(false) reads the live state without rebuilding it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DailyAppFixture.h"
#include "engine/ui/LoadingBar.h"
#include "feature/streak/StreakBtnUI.h"
#include "feature/streak/StreakConfig.h"
#include "feature/streak/StreakDialog.h"
#include "feature/streak/StreakHelpDialog.h"
#include "ui/base/CsbNode.h"

namespace {

class StreakDialogTest : public DailyAppFixture {
protected:
    // The gap between streak and shown is what the dialog has to animate; equal values leave it
    // nothing to play at the start.
    void withStreak(int streak, int shown, int deadlineFromNow) {
        auto* store = QZUserDefault::getInstance();
        store->setIntegerForKey("TAG_StreakWinCnt", streak);
        store->setIntegerForKey("StreakDisplayCnt", shown);
        store->setIntegerForKey("TAG_StreakWaitTime", static_cast<int>(now_) + deadlineFromNow);
        StreakConfig::getIntance(true);
    }
    StreakDialog* open(bool autoClose) {
        StreakDialog* dialog = StreakDialog::create();
        dialog->setAutoClose(autoClose);
        mgr()->showDialog(dialog);
        return dialog;
    }
    // Looks the dialog up by pointer. Once it has closed itself, this must be asked before any
    // call on the dialog.
    bool isOpen(StreakDialog* dialog) { return mgr()->existDialog(dialog); }
};

TEST_F(StreakDialogTest, ANewStreakOfTwoFillsTheBarStepByStepAndClosesItself) {
    withStreak(2, 0, 1800);
    StreakDialog* dialog = open(true);
    std::vector<int> percents;
    int last = -1;
    // Steps one frame at a time for at most six seconds, so a dialog that fails to close cannot
    // hang the test. The second isOpen() check is needed because run() may have closed it.
    for (int frame = 0; frame < 6 * 60 && isOpen(dialog); ++frame) {
        run(1.f / 60.f);
        if (!isOpen(dialog)) break;
        const int p = static_cast<int>(dialog->getBar()->getPercent());
        // Keeps only multiples of 20, and each once while the bar rests there.
        if (p % 20 == 0 && p != last) percents.push_back(p);
        last = p;
    }
    EXPECT_EQ(percents, (std::vector<int>{0, 20, 40}));
    EXPECT_FALSE(isOpen(dialog));
    auto* config = StreakConfig::getIntance(false);
    EXPECT_EQ(config->getStreakDisplayCnt(), 2);
    EXPECT_FALSE(config->isChange());
    // Shown once, the window runs a whole period from the showing.
    EXPECT_GE(config->getStreakWaitTime() - static_cast<int>(now_), 1790);
}

TEST_F(StreakDialogTest, AStreakThatFellStepsTheBarDown) {
    withStreak(3, 3, -1900);  // two windows missed: 3 becomes 1
    StreakDialog* dialog = open(false);
    run(4.f);
    EXPECT_EQ(dialog->getShownCnt(), 1);
    EXPECT_EQ(static_cast<int>(dialog->getBar()->getPercent()), 20);
    EXPECT_EQ(StreakConfig::getIntance(false)->getStreakDisplayCnt(), 1);
    EXPECT_TRUE(isOpen(dialog));  // no auto-close: the player closes it
    EXPECT_EQ(dialog->getClockText().size(), 5u);
    EXPECT_NE(dialog->getClockText(), "00:00");
}

// After 1.1 of the 62 seconds the clock reads 61 seconds, 01:01. The extra second after 00:00
// gives the bar time to step down.
TEST_F(StreakDialogTest, TheClockCountsDownAndTheWindowsEndStepsTheBarDown) {
    withStreak(1, 1, 62);
    StreakDialog* dialog = open(false);
    run(1.1f);
    EXPECT_EQ(dialog->getClockText(), "01:01");
    run(62.f);
    EXPECT_EQ(dialog->getClockText(), "00:00");
    run(1.f);
    EXPECT_EQ(dialog->getShownCnt(), 0);
    EXPECT_EQ(StreakConfig::getIntance(false)->getStreakWinCnt(), 0);
}

// The unlock flag is cleared within half a second of showing, while the help opens later, before
// 1.1 seconds have passed.
TEST_F(StreakDialogTest, RightAfterTheUnlockTheHelpOpensAndTheUnlockIsCleared) {
    StreakConfig::getIntance(true)->onNewLevelWon(21);
    StreakDialog* dialog = StreakDialog::create();
    dialog->setAutoTip(true);
    mgr()->showDialog(dialog);
    run(0.5f);
    EXPECT_FALSE(StreakConfig::getIntance(false)->getForceUnlockState());
    EXPECT_FALSE(mgr()->existDialog("StreakHelpDialog"));
    run(0.6f);
    EXPECT_TRUE(mgr()->existDialog("StreakHelpDialog"));
}

// The count 1 is already marked as shown, so only its fall to 0 when the three seconds end is a
// change that opens the dialog.
TEST_F(StreakDialogTest, TheHomeButtonShowsTheWindowAndOpensTheDialogWhenItEndsWithAChange) {
    withStreak(1, 1, 3);
    StreakBtnUI* button = StreakBtnUI::create();
    scene()->addChild(button);
    run(0.1f);
    EXPECT_EQ(button->getClockText(), "00:03");
    EXPECT_TRUE(button->getCsbNode()->getSubNode("btn/n/win")->isVisible());
    run(4.5f);
    EXPECT_EQ(button->getClockText(), "00:00");
    EXPECT_FALSE(button->getCsbNode()->getSubNode("btn/n/win")->isVisible());
    EXPECT_EQ(StreakConfig::getIntance(false)->getStreakWinCnt(), 0);
    EXPECT_TRUE(mgr()->existDialog("BaseDialog"));  // the streak dialog keeps the base's name
}

}  // namespace
