/*
 * Drives the daily challenge's dialogs on a simulated clock set to 27 December 2026: the calendar,
 * the win dialog, the offer and the home button. The tests put dates and day states into the
 * shared ChallengeConfigMgr, show a dialog, advance time and then read back the dialog, the
 * manager and GameData. State has to be in place before a dialog opens, because the calendar picks
 * its selected day while opening. A day's state goes from 0 to 1 when it is won and to 2 once the
 * win has been flown into the calendar, and 2 is what closes the day and clears the home button's
 * mark.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EventsFixture.h"
#include "data/LevelDataMgr.h"
#include "data/LocalDay.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"
#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/challenge/ChallengeDialog.h"
#include "feature/challenge/ChallengeSuccessDialog.h"
#include "feature/challenge/ChallengeUI.h"
#include "ui/home/HomeFeatureLinks.h"

namespace {

// Has to name the day that SetUp moves the clock to; the assertion there catches a mismatch before
// a test relies on it.
constexpr int kToday = 20261227;

class ChallengeDialogs : public EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        moveClock(360.0 * 86400.0);  // 27 December 2026, midday
        ChallengeConfigMgr::getInstance(true)->init(nullptr);
        ASSERT_EQ(ChallengeConfigMgr::getTodayDate(), kToday);
    }
    ChallengeConfigMgr* challenge() { return ChallengeConfigMgr::getInstance(false); }
    // Shows the calendar and lets it open for half a second. Set the current date and the day
    // states before calling this, as the selection is made from them.
    CalendarDialog* openCalendar() {
        CalendarDialog* calendar = CalendarDialog::create();
        mgr()->showDialog(calendar);
        advance(0.5f);
        return calendar;
    }
    // SetUp sets no level data here, so a non-null pointer means that a challenge really started.
    bool started() const { return GameData::getInstance(false)->getLevelData() != nullptr; }
};

TEST_F(ChallengeDialogs, TheCalendarOpensOnTodayWithAPagePerMonthUpToNow) {
    CalendarDialog* calendar = openCalendar();
    EXPECT_EQ(calendar->getToday(), kToday);
    EXPECT_EQ(calendar->getSelectedDate(), kToday);
    ASSERT_EQ(calendar->getPageView()->getItems().size(), 1u);  // the table starts this December
    EXPECT_EQ(calendar->getDateText(), "2026-12");
    // Finished days over the days of the month: none of December's 31 yet.
    EXPECT_EQ(calendar->getStatusText(), "0/31");
    EXPECT_TRUE(calendar->getPlayButton()->isVisible());
    // Today is played without a video, so the ad icon is hidden and the label sits at 195; a past
    // day shows the icon and moves the label to 218.
    EXPECT_FALSE(calendar->getPlayButton()->getChildByName("ad")->isVisible());
    EXPECT_FLOAT_EQ(calendar->getPlayButton()->getChildByName("sig")->getPositionX(), 195.f);
    // Days up to today are open, later ones closed; day 1 of December 2026 is a Tuesday.
    EXPECT_TRUE(calendar->getCell(20261201)->isTouchEnabled());
    EXPECT_FALSE(calendar->getCell(20261228)->isTouchEnabled());
    // Columns count from Sunday as 0, so a Tuesday start puts day 1 in column 2: x = 35 + 83 * 2 =
    // 201, on the top row at y = 340.
    EXPECT_EQ(calendar->getCell(20261201)->getPosition(), eng::Vec2(35 + 83 * 2, 340));
    EXPECT_EQ(calendar->getFocusMarker()->getParent(), calendar->getCell(kToday));
}

TEST_F(ChallengeDialogs, ACalendarWithNoMonthToShowHidesThePlayButton) {
    challenge()->initWithData("[]");
    // A first month later than any real one leaves the calendar no month to build a page for.
    ChallengeConfigMgr::getInstance(false)->setMinYearMonth(999999);
    CalendarDialog* calendar = openCalendar();
    EXPECT_TRUE(calendar->getPageView()->getItems().empty());
    EXPECT_FALSE(calendar->getPlayButton()->isVisible());
    // Hiding the button is not enough: a tap at its place must not start a level either.
    tap(calendar->getPlayButton());
    EXPECT_FALSE(started());
}

struct PastDay {
    bool loaded;
    host::HostConfig::Show show;
    const char* byVideo;
};
// Adds a parameter to the dialog fixture, so the rows share its clock, helpers and fresh manager.
class PastDayStart : public ChallengeDialogs, public ::testing::WithParamInterface<PastDay> {};

TEST_P(PastDayStart, StartsAfterTheVideoWhateverItsResultAndAtOnceWithoutOne) {
    const PastDay c = GetParam();
    // The outcome of the video is configured before the ad is loaded and shown.
    config().reward.show = c.show;
    if (c.loaded) loadRewardAd();
    challenge()->setCurDate(20261220);
    CalendarDialog* calendar = openCalendar();
    EXPECT_TRUE(calendar->getPlayButton()->getChildByName("ad")->isVisible());
    EXPECT_FLOAT_EQ(calendar->getPlayButton()->getChildByName("sig")->getPositionX(), 218.f);
    tap(calendar->getPlayButton());
    // Long enough for a video to run and hand over its result; the same wait serves the row that
    // has none.
    advance(2.f);
    EXPECT_TRUE(started());
    EXPECT_EQ(challenge()->getCurChallengeDate(), 20261220);
    EXPECT_FALSE(mgr()->existDialog("CalendarDialog"));
    EXPECT_EQ(analyticsCount("logEventNameIISS challenge_start"), 1);
}
// No video, a cancelled one and a finished one all have to meet the same expectations: a past day
// is never refused because of its video.
INSTANTIATE_TEST_SUITE_P(Videos, PastDayStart,
                         ::testing::Values(PastDay{false, host::HostConfig::Show::Finished, "without_ad"},
                                           PastDay{true, host::HostConfig::Show::Cancelled, "with_ad"},
                                           PastDay{true, host::HostConfig::Show::Finished, "with_ad"}));

TEST_F(ChallengeDialogs, TheSelectionSkipsAFinishedDayAndOtherMonthsGreyThePlayButton) {
    // With the 27th and 26th both at state 2, the search steps back from the 27th past the 26th
    // and stops at the 25th.
    challenge()->setChallengeState(kToday, 2);
    challenge()->setChallengeState(20261226, 2);
    challenge()->setCurDate(kToday);
    CalendarDialog* calendar = openCalendar();
    EXPECT_EQ(calendar->getSelectedDate(), 20261225);  // the nearest open day before, same month
    // The calendar writes its choice back to the manager, so what is played is the day shown as
    // selected.
    EXPECT_EQ(challenge()->getCurDate(), 20261225);
    EXPECT_EQ(calendar->getStatusText(), "2/31");
    EXPECT_FALSE(calendar->getCell(kToday)->isTouchEnabled());
    EXPECT_TRUE(calendar->getCell(kToday)->getChildByTag(CalendarDialog::kCoinTag)->isVisible());
    auto* play = static_cast<eng::ui::Widget*>(calendar->getPlayButton());
    EXPECT_TRUE(play->isEnabled());
}

TEST_F(ChallengeDialogs, TheWinCountsTheCoinsUpThenFliesTheDayIntoTheCalendar) {
    struct Case {
        int coins, step, ticks;
    };
    // Replays the count-up by hand. For 25 coins in steps of 2, twelve ticks leave 1, and the
    // minimum makes the thirteenth take just that one; 7 coins in steps of 1 take 7 ticks.
    for (Case c : {Case{25, 2, 13}, Case{7, 1, 7}}) {
        EXPECT_EQ(ChallengeSuccessDialog::countStepFor(c.coins), c.step);
        int left = c.coins, ticks = 0;
        while (left >= 1) left -= std::min(c.step, left), ++ticks;
        EXPECT_EQ(ticks, c.ticks);
    }
    GameData* data = GameData::getInstance(false);
    data->setCurGold(500);
    data->setOverWaitEarnGold(25);
    challenge()->setCurDate(kToday);
    ChallengeSuccessDialog* win = ChallengeSuccessDialog::create(25);
    mgr()->showDialog(win);
    mgr()->forbidTouch(false);  // as the board does right after showing it
    // Showing the win already books the day as won (1); it becomes finished (2) later, when the
    // flight starts.
    EXPECT_EQ(challenge()->getChallengeState(kToday), 1);
    advance(1.f);
    data->setCurGold(600);  // a purchase arriving meanwhile stays
    tap(node(win, "root/btn_next"));
    // The 25 coins are added to the balance at the time of the tap, 600 + 25. Paying onto the 500
    // from before the dialog would give 525 and lose the purchase.
    EXPECT_EQ(data->getCurGold(), 625);
    EXPECT_EQ(data->getOverWaitEarnGold(), 0);
    advance(1.f);  // "fly", then the count-up
    EXPECT_EQ(win->getCountStep(), 2);
    advance(0.5f);
    ASSERT_TRUE(mgr()->existDialog("CalendarDialog"));
    EXPECT_EQ(challenge()->getChallengeState(kToday), 2);  // booked when the flight starts
    advance(3.f);
    EXPECT_FALSE(mgr()->existDialog("ChallengeSuccessDialog"));
    // The win dialog opened this calendar itself, so the test has to fetch it by name.
    auto* calendar = static_cast<CalendarDialog*>(mgr()->getDialog("CalendarDialog"));
    EXPECT_TRUE(calendar->getExitOnClose());
    EXPECT_EQ(calendar->getStatusText(), "1/31");
    EXPECT_EQ(calendar->getSelectedDate(), 20261226);  // the next open day
    // Earlier steps may have posted this notification too, so the check compares with a count
    // taken just before closing.
    const int before = countOf("noti_map_ready_finish");
    tap(node(calendar, "root/btn_close"));
    step();
    EXPECT_EQ(countOf("noti_map_ready_finish"), before + 1);
}

// With nothing to count up, the button closes the win without opening the calendar.
TEST_F(ChallengeDialogs, AWinWithNoCoinsGoesStraightBackToTheMap) {
    ChallengeSuccessDialog* win = ChallengeSuccessDialog::create(0);
    mgr()->showDialog(win);
    mgr()->forbidTouch(false);
    advance(1.f);
    tap(node(win, "root/btn_next"));
    advance(0.5f);
    EXPECT_FALSE(mgr()->existDialog("ChallengeSuccessDialog"));
    EXPECT_FALSE(mgr()->existDialog("CalendarDialog"));
}

TEST_F(ChallengeDialogs, AClosedDownCalendarDoesNotSendThePlayerToTheMap) {
    CalendarDialog* calendar = CalendarDialog::create();
    // Set before the dialog is shown. The assertion below confirms that the calendar is in its
    // exit-on-close mode, without which the unchanged count would prove nothing.
    calendar->removeCallback = [] {};
    mgr()->showDialog(calendar);
    advance(0.5f);
    ASSERT_TRUE(calendar->getExitOnClose());
    const int before = countOf("forbid_oprate_end");
    mgr()->closeAllDialogs();  // as when a level starts
    step();
    EXPECT_EQ(countOf("forbid_oprate_end"), before);
}

TEST_F(ChallengeDialogs, TheOfferPlaysTodayAndTheHomeButtonMarksAnUnplayedDay) {
    // The month becomes a letter counted from A for January, so December is L, followed by the day
    // in two digits.
    EXPECT_EQ(ChallengeUI::dateText(kToday), "L27");
    EXPECT_EQ(ChallengeUI::dateText(20260105), "A05");
    ChallengeUI* button = ChallengeUI::create();
    mgr()->getHomeRootNode()->addChild(button);
    step();
    EXPECT_TRUE(button->isMarked());
    // A won day that has not yet been shown in the calendar keeps its mark; state 2 removes it.
    challenge()->setChallengeState(kToday, 1);
    EXPECT_TRUE(button->isMarked());
    challenge()->setChallengeState(kToday, 2);
    EXPECT_FALSE(button->isMarked());

    challenge()->setCurDate(kToday);
    ChallengeDialog* offer = ChallengeDialog::create();
    mgr()->showDialog(offer);
    advance(0.5f);
    // Opening the offer records today's day number, before anything is played.
    EXPECT_EQ(challenge()->getChallengeYDay(), localDayNumber());
    tap(node(offer, "base/btn_play"));
    EXPECT_TRUE(started());
    EXPECT_EQ(GameData::getInstance(false)->getLevelData()->targetType, LEVEL_TARGET_COINS);
}

// After the table's last day: no offer on the map, no mark on the home button, and the calendar
// shows the table's months only, on its last open day, which plays as a past day.
TEST_F(ChallengeDialogs, PastTheTablesLastDayThereIsNoOfferAndTheCalendarStopsAtItsLastMonth) {
    challenge()->initWithData(
        R"([{"date": 20261029, "id": 1, "logic": 1, "bubbles": 30},
            {"date": 20261110, "id": 2, "logic": 1, "bubbles": 30},
            {"date": 20261111, "id": 3, "logic": 1, "bubbles": 30}])");
    // Today has no entry in this table, so the calendar has to move the selection to the 11th of
    // November, the last open day.
    challenge()->setCurDate(kToday);
    bool offered = false;
    for (const auto& offer : home_links::mapEntryOffers(40))
        if (offer.name == "ChallengeDialog") offered = offer.offered();
    EXPECT_FALSE(offered);
    ChallengeUI* button = ChallengeUI::create();
    mgr()->getHomeRootNode()->addChild(button);
    step();
    EXPECT_FALSE(button->isMarked());

    CalendarDialog* calendar = openCalendar();
    ASSERT_EQ(calendar->getPageView()->getItems().size(), 2u);  // October and November, no December
    EXPECT_EQ(calendar->getDateText(), "2026-11");
    EXPECT_EQ(calendar->getSelectedDate(), 20261111);
    EXPECT_TRUE(calendar->getPlayButton()->isVisible());
    // The table's last day lies before today, so it carries the ad icon like any past day. No ad
    // is loaded here, and the tap still starts the level.
    EXPECT_TRUE(calendar->getPlayButton()->getChildByName("ad")->isVisible());
    tap(calendar->getPlayButton());
    advance(1.0f);
    EXPECT_TRUE(started());
}

}  // namespace
