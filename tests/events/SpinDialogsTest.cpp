/*
 * Plays the spin wheel, its claim dialog and the home screen's spin button through taps and passed
 * time, then checks what they leave in GameData. The dialogs share their state there: a spin takes
 * from the free or ad count and stores the drawn row's id as a prize waiting to be claimed, and
 * the claim pays it and sets the id back to 0. The tests set the counts before a wheel is opened,
 * since the mode they expect follows from them. After each tap, time has to be advanced far enough
 * for the turn, the ad or the flights before the next check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EventsFixture.h"
#include "engine/events/NotificationCenter.h"
#include "feature/reward/RewardItemNode.h"
#include "feature/spin/SpinConfigMgr.h"
#include "feature/spin/SpinDialog.h"
#include "feature/spin/SpinEarnDialog.h"
#include "feature/spin/SpinUI.h"
#include "ui/base/SpriteText.h"

namespace {

class SpinDialogs : public EventsFixture {
protected:
    GameData* data() { return GameData::getInstance(false); }
    // The button is told of a spin only this way: the tests change the counts first and then post,
    // so the refresh finds the new values.
    static void postNoti(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    SpinDialog* openWheel() {
        SpinDialog* wheel = SpinDialog::create();
        mgr()->showDialog(wheel);
        advance(0.6f);  // "join"
        return wheel;
    }
    // Looked up by name at each call, since the dialog comes into being only when the wheel gives
    // way to it. A null result stays null through the cast, which the first test checks before
    // using it.
    SpinEarnDialog* claimDialog() { return static_cast<SpinEarnDialog*>(mgr()->getDialog("SpinEarnDialog")); }
};

TEST_F(SpinDialogs, TheFreeSpinTurnsOntoTheDrawnSegmentAndItsClaimGrantsIt) {
    SpinConfigMgr::refillForToday();
    data()->setCurGold(1000);
    SpinDialog* wheel = openWheel();
    EXPECT_EQ(wheel->getMode(), 1);
    EXPECT_FALSE(node(wheel, "root/btn_spin/ads")->isVisible());
    EXPECT_FALSE(gameTouchBlocked());

    tap(node(wheel, "root/btn_spin"));
    // The segment is drawn at the tap, before the wheel moves; a negative index would mean that
    // nothing was drawn. The checks below follow from this index, so the test needs no fixed seed.
    const int index = wheel->getDrawnIndex();
    ASSERT_GE(index, 0);
    // A copy of the row, used until the end of the test, long after the wheel has closed.
    const SpinData row = SpinConfigMgr::getInstance(false)->getSpinDatas()[index];
    // The spin is paid for at once and the free one goes first: 1 + 9 becomes 0 + 9.
    EXPECT_EQ(data()->getSpinCommonTimes(), 0);
    EXPECT_EQ(data()->getSpinAdsTimes(), 9);
    EXPECT_EQ(countOf("noti_spin_used"), 1);
    EXPECT_EQ(data()->getSpinWaitEarnId(), row.id);  // recovered after a restart until claimed
    EXPECT_TRUE(gameTouchBlocked());

    advance(3.f);  // mid-turn: the running lights follow the wheel, one in four lit
    int lit = 0;
    for (eng::Node* light : node(wheel, "root/frame/lights")->getChildren()) lit += light->isVisible();
    EXPECT_EQ(lit, 4);
    advance(3.1f);
    // Whole turns are dropped from both angles, so only the place where the wheel rests is
    // compared.
    EXPECT_NEAR(std::fmod(wheel->getWheel()->getRotation(), 360.f),
                std::fmod(SpinDialog::turnAngleFor(index), 360.f), 0.01f);
    advance(1.5f);  // the segment's pulse, then the claim dialog in the wheel's place
    ASSERT_NE(claimDialog(), nullptr);
    EXPECT_FALSE(mgr()->existDialog("SpinDialog"));
    EXPECT_EQ(claimDialog()->getSpinId(), row.id);

    // Touches are blocked from the spin until the claim dialog is ready, so a tap before this
    // would not count.
    advance(1.5f);
    EXPECT_FALSE(gameTouchBlocked());
    const int goldBefore = data()->getCurGold();
    tap(node(claimDialog(), "root/btn1"));
    EXPECT_EQ(data()->getSpinWaitEarnId(), 0);
    int coins = 0;
    // Only item 1 is coins. A segment without coins adds 0, and the test holds for whichever one
    // was drawn.
    for (const auto& r : row.rewards) coins += r.itemId == 1 ? r.count : 0;
    EXPECT_EQ(data()->getCurGold(), goldBefore + coins);  // granted at the claim, before the flights
    ASSERT_TRUE(closesWithin("SpinEarnDialog", 8.f));
    // The same sum once the dialog has closed: the flights are for show and must not grant again.
    EXPECT_EQ(data()->getCurGold(), goldBefore + coins);
    EXPECT_FALSE(gameTouchBlocked());
}

TEST_F(SpinDialogs, AnAdSpinTurnsOnlyWhenTheAdPays) {
    SpinConfigMgr::refillForToday();
    // Without a free spin the wheel opens in mode 2, where a turn costs an ad.
    data()->setSpinCommonTimes(0);
    struct Case {
        bool loaded;
        host::HostConfig::Show show;
        int adsLeft;
    };
    // The paying case has to come last: the first two expect the count still at 9, and only the
    // third brings it down to 8.
    for (Case c :
         {Case{false, host::HostConfig::Show::Finished, 9}, Case{true, host::HostConfig::Show::Cancelled, 9},
          Case{true, host::HostConfig::Show::Finished, 8}}) {
        config().reward.show = c.show;
        if (c.loaded) loadRewardAd();
        SpinDialog* wheel = openWheel();
        EXPECT_EQ(wheel->getMode(), 2);
        EXPECT_TRUE(node(wheel, "root/btn_spin/ads")->isVisible());
        tap(node(wheel, "root/btn_spin"));
        // Long enough for the ad to end, but in the paying case the wheel is still turning, so the
        // lifted block is checked only where no spin began.
        advance(1.6f);
        EXPECT_EQ(data()->getSpinAdsTimes(), c.adsLeft);
        // A segment is drawn exactly when an ad spin was spent.
        EXPECT_EQ(wheel->getDrawnIndex() >= 0, c.adsLeft == 8);
        if (c.adsLeft == 9) {
            EXPECT_FALSE(gameTouchBlocked());
        }
        mgr()->closeAllDialogs();
        step();
    }
}

TEST_F(SpinDialogs, TheDoubledClaimGrantsTwiceAfterTheAdAndNothingMoreAfterAFailedOne) {
    const SpinData row = SpinConfigMgr::getInstance(false)->getSpinDatas()[4];  // 200 coins
    ASSERT_EQ(row.rewards[0].itemId, 1);
    for (bool pays : {true, false}) {
        config().reward.show = pays ? host::HostConfig::Show::Finished : host::HostConfig::Show::Cancelled;
        loadRewardAd();
        // Starting from 0 makes the final gold equal to the grant: 400 when the ad pays, 200 when
        // it does not.
        data()->setCurGold(0);
        // Set by hand, as the wheel would have done, so that the last check can see the claim
        // clear it.
        data()->setSpinWaitEarnId(row.id);
        SpinEarnDialog* claim = SpinEarnDialog::create(row.id);
        mgr()->showDialog(claim);
        advance(1.f);
        tap(node(claim, "root/btnx"));
        advance(2.f);
        // After a failed ad the dialog stays open with nothing granted, and the plain claim must
        // still work.
        if (!pays) {
            EXPECT_EQ(data()->getCurGold(), 0);
            EXPECT_FALSE(gameTouchBlocked());
            tap(node(claim, "root/btn1"));
        } else {
            advance(1.f);  // the shake shows the doubled count, then the claim
            EXPECT_EQ(RewardItemNode::countLabel(claim->getItemNodes()[0])->getString(), "*400");
        }
        ASSERT_TRUE(closesWithin("SpinEarnDialog", 8.f)) << pays;
        EXPECT_EQ(data()->getCurGold(), pays ? 400 : 200);
        EXPECT_EQ(data()->getSpinWaitEarnId(), 0);
    }
}

TEST_F(SpinDialogs, TheButtonShowsTheSpinsLeftAndTheCoolDownBetweenAdSpins) {
    SpinUI* button = SpinUI::create();
    mgr()->getHomeRootNode()->addChild(button);
    step();
    auto badge = [&] { return static_cast<SpriteText*>(node(button, "btn/anim/hotv")); };
    // 1 free spin and 9 ad spins.
    EXPECT_EQ(badge()->getString(), "10");
    EXPECT_TRUE(button->isGetAnimPlaying());
    data()->setSpinCommonTimes(0);
    postNoti("noti_spin_used");  // the free spin: no cool-down
    EXPECT_EQ(badge()->getString(), "9");
    EXPECT_FALSE(node(button, "btn/anim/clock")->isVisible());
    // One ad spin is now used and 8 remain, so the same notification brings up the clock this
    // time.
    data()->setSpinAdsTimes(8);
    postNoti("noti_spin_used");
    EXPECT_TRUE(node(button, "btn/anim/clock")->isVisible());
    EXPECT_EQ(static_cast<SpriteText*>(node(button, "btn/anim/clock/txt"))->getString(), "02:00");
    // 59 * 60 + 59 = 3599, the last value that fits two digits of minutes below an hour.
    EXPECT_EQ(SpinUI::coolDownText(3599), "59:59");
    tap(node(button, "btn"));
    EXPECT_FALSE(mgr()->existDialog("SpinDialog"));  // "wheel_cd"
    // One second past the 120 of the cool-down.
    advance(121.f);
    EXPECT_FALSE(node(button, "btn/anim/clock")->isVisible());
    EXPECT_TRUE(button->isGetAnimPlaying());
    tap(node(button, "btn"));
    EXPECT_TRUE(mgr()->existDialog("SpinDialog"));
    mgr()->closeAllDialogs();
    data()->setSpinAdsTimes(1);
    postNoti("noti_spin_used");
    advance(121.f);
    // The last ad spin shows a mark in place of its number, and with none left the badge goes
    // away.
    EXPECT_EQ(badge()->getString(), "!");
    data()->setSpinAdsTimes(0);
    postNoti("noti_spin_used");
    EXPECT_FALSE(badge()->isVisible());
}

}  // namespace
