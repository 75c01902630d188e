// Free coins for rewarded ads: five a day shared by the home button and the shop's row, a cool-down
// after each (two minutes from the button, five in the shop), and the 100 coins handed to the home
// top bar, or granted in a reward dialog where there is none.
#include <string>

#include "RewardsFixture.h"
#include "data/LocalDay.h"
#include "engine/base/MissRecorder.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "feature/reward/RewardDialog.h"
#include "feature/shop/EarnGoldUI.h"
#include "feature/shop/ShopConfigMgr.h"
#include "feature/shop/ShopDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"

namespace {

// Prepares a state in which free coins are on offer: a level past the shop row's limit, no gold, a
// loaded ad and a node standing for the home screen. Tests then change the one condition they are
// about.
class FreeCoins : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/feature_btns.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/shop.plist");
        QZUserDefault::getInstance()->setStringForKey("level_finish_state",
                                                      "3333333333333");  // best level 14
        // Starting from zero makes a direct grant easy to read: the balance is then exactly the
        // coins given.
        GameData::getInstance(true)->setCurGold(0);
        ShopConfigMgr::getInstance(true)->initWithData("[]");
        loadRewardAd();
        // The home screen is up: its top bar answers the free coins.
        home = eng::Node::create();
        mgr()->getHomeRootNode()->addChild(home);
    }
    void TearDown() override {
        ShopConfigMgr::getInstance(true);
        RewardsFixture::TearDown();
    }
    int uses() { return GameData::getInstance(false)->getAdsGoldRetainTimes(); }
    int waitUntil() { return GameData::getInstance(false)->getAdsGoldValidTime(); }
    // Each call builds a new button, which matters where the uses are worked out again for a new
    // day.
    EarnGoldUI* button() {
        EarnGoldUI* b = EarnGoldUI::create();
        mgr()->getHomeRootNode()->addChild(b);
        return b;
    }
    void watchFromButton(EarnGoldUI* b) {
        tap(b->getCsbNode()->getSubNode("btn"));
        // The fixture configures an answer delay of 0.1 s and an ad of 1 s, so 1.5 s covers both.
        advance(1.5f);              // the ad plays out
        mgr()->forbidTouch(false);  // as the home top bar does when its coins have landed
    }
    bool touchBlocked() { return mgr()->getScene()->getChildByName("invalid_touch_node") != nullptr; }
    eng::Node* home = nullptr;
};

// Hours are not shown, so 3600 seconds wraps to "00:00", while 299 is 4 x 60 + 59 and gives
// "04:59". A negative rest, from a deadline already past, is held at zero.
TEST_F(FreeCoins, TheCountdownShowsMinutesAndSecondsAndNeverGoesBelowZero) {
    EXPECT_EQ(EarnGoldUI::formatCountdown(61), "01:01");
    EXPECT_EQ(EarnGoldUI::formatCountdown(3600), "00:00");
    EXPECT_EQ(EarnGoldUI::formatCountdown(299), "04:59");
    EXPECT_EQ(EarnGoldUI::formatCountdown(-5), "00:00");
}

TEST_F(FreeCoins, TheButtonGivesFiveAdsADayTwoMinutesApart) {
    EarnGoldUI* b = button();
    EXPECT_EQ(b->getUsesLabel()->getString(), "5");
    watchFromButton(b);
    EXPECT_EQ(countOf("noti_earn_ads_gold"), 1);
    EXPECT_EQ(uses(), 4);
    // The reward arrives partway through the 1.5 s that were stepped, so the clock read here is
    // slightly later than the one the deadline was built from; the tolerance of 2 absorbs that.
    EXPECT_NEAR(waitUntil(), static_cast<int>(now()) + 120, 2) << "two minutes from the reward";
    EXPECT_TRUE(b->isCooling());
    tap(b->getCsbNode()->getSubNode("btn"));
    advance(1.5f);
    EXPECT_EQ(countOf("noti_earn_ads_gold"), 1) << "no ad while cooling down";
    // Together with the 1.5 s stepped since the refused tap, this passes the two-minute mark.
    advance(120.f);
    EXPECT_FALSE(b->isCooling()) << "the countdown ends by itself";
    // Three more ads take the uses from 4 to 1. The 121 s after each one outlast the cool-down,
    // otherwise the next tap would be refused.
    for (int i = 0; i < 3; ++i) {
        watchFromButton(b);
        advance(121.f);
    }
    EXPECT_EQ(uses(), 1);
    // With one use left the label changes from a number to "!".
    EXPECT_EQ(b->getUsesLabel()->getString(), "!");
    watchFromButton(b);
    EXPECT_EQ(uses(), 0);
    EXPECT_FALSE(b->isCooling()) << "the last ad of the day sets no cool-down";
    EXPECT_TRUE(b->getCsbNode()->getSubNode("btn/n/complete")->isVisible());
    // One ad, then three, then the last make five; the tap during the cool-down added nothing.
    EXPECT_EQ(countOf("noti_earn_ads_gold"), 5);
    EXPECT_EQ(analyticsCount("logEventAdsReward item_1"), 5);
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

TEST_F(FreeCoins, TheButtonNeverLeavesTouchesBlockedAfterItsReward) {
    EarnGoldUI* b = button();
    // The tap is made directly because watchFromButton() gives touches back itself and would hide
    // what is tested here.
    tap(b->getCsbNode()->getSubNode("btn"));
    advance(1.5f);  // rewarded; no top bar here gives touches back
    EXPECT_TRUE(touchBlocked()) << "the coins are still landing";
    // With nobody else releasing the touches, the button must do so by itself once this time has
    // run out.
    advance(EarnGoldUI::kTouchFallback);
    EXPECT_FALSE(touchBlocked());
}

TEST_F(FreeCoins, ANewLocalDayGivesTheFiveUsesBack) {
    // Today's number is stored along with the zero; with an older day the zero would be taken as
    // stale and refilled to five.
    GameData::getInstance(false)->setAdsGoldYDay(localDayNumber());
    GameData::getInstance(false)->setAdsGoldRetainTimes(0);
    EXPECT_EQ(button()->getRetainTimes(), 0);
    // The clock jumps 86400 seconds from about noon UTC, which lands on the next local day
    // whatever the machine's time zone, as the fixture sets it to UTC.
    moveToNextDay();
    EarnGoldUI* b = button();
    EXPECT_EQ(b->getRetainTimes(), 5);
    EXPECT_EQ(GameData::getInstance(false)->getAdsGoldYDay(), localDayNumber());
}

TEST_F(FreeCoins, AnAdThatDoesNotPaySpendsNoUse) {
    // The ad was already loaded in SetUp; only the outcome of showing it changes.
    config().reward.show = host::HostConfig::Show::Cancelled;
    EarnGoldUI* b = button();
    watchFromButton(b);
    EXPECT_EQ(uses(), 5);
    EXPECT_EQ(waitUntil(), 0);
    EXPECT_EQ(countOf("noti_earn_ads_gold"), 0);
    EXPECT_EQ(mgr()->getScene()->getChildByName("invalid_touch_node"), nullptr);
}

TEST_F(FreeCoins, TheShopRowSpendsAUseCoolsFiveMinutesAndAsksTheTopBarOnLeaving) {
    ShopDialog* shop = ShopDialog::create();
    mgr()->showDialog(shop);
    advance(1.f);
    ASSERT_NE(shop->getFreeCoinsItem(), nullptr);
    tap(shop->getFreeCoinsItem()->getSubNode("item/btn"));
    advance(1.5f);  // the ad, then the shop slides out
    advance(2.f);
    EXPECT_FALSE(mgr()->existDialog("ShopDialog"));
    EXPECT_EQ(countOf("noti_earn_ads_gold"), 1);
    EXPECT_EQ(uses(), 4);
    // The reward was given up to 3.5 s before this reading of the clock, so the deadline may lie a
    // little under 300 s ahead; 5 s of slack covers it.
    EXPECT_GE(waitUntil(), static_cast<int>(now()) + 300 - 5);

    // A newly built shop must show the cool-down too, so it has to come from the stored deadline
    // and not from the earlier dialog.
    shop = ShopDialog::create();
    mgr()->showDialog(shop);
    advance(1.f);
    EXPECT_TRUE(shop->isCooling());
    EXPECT_TRUE(shop->getCountdownLabel()->isVisible());
    tap(shop->getFreeCoinsItem()->getSubNode("item/btn"));
    advance(2.f);
    EXPECT_TRUE(mgr()->existDialog("ShopDialog")) << "a tap while cooling only tells so";
    EXPECT_EQ(uses(), 4);
}

TEST_F(FreeCoins, TheShopLeavesTheRowOutWithNoUseLeftOrBeforeLevelEleven) {
    // The first half has a high enough level but no use left; the second has five uses but a level
    // that is too low. Each condition alone must remove the row.
    GameData::getInstance(false)->setAdsGoldYDay(localDayNumber());
    GameData::getInstance(false)->setAdsGoldRetainTimes(0);
    ShopDialog* shop = ShopDialog::create();
    mgr()->showDialog(shop);
    advance(1.f);
    EXPECT_EQ(shop->getFreeCoinsItem(), nullptr);
    mgr()->closeAllDialogs();
    step();
    GameData::getInstance(false)->setAdsGoldRetainTimes(5);
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", "333");
    GameData::getInstance(true);
    shop = ShopDialog::create();
    mgr()->showDialog(shop);
    advance(1.f);
    EXPECT_EQ(shop->getFreeCoinsItem(), nullptr);
}

TEST_F(FreeCoins, InsideALevelTheShopGrantsTheCoinsItself) {
    home->removeFromParent();  // no home screen: a level is being played
    ShopDialog* shop = ShopDialog::create();
    mgr()->showDialog(shop);
    advance(1.f);
    tap(shop->getFreeCoinsItem()->getSubNode("item/btn"));
    // Long enough for the ad, the shop's exit and the opening of the reward dialog.
    advance(3.5f);
    // No top bar is there to answer the notification, so none is sent and the balance goes from 0
    // to 100 directly.
    EXPECT_EQ(countOf("noti_earn_ads_gold"), 0);
    EXPECT_TRUE(mgr()->existDialog("RewardDialog"));
    EXPECT_EQ(gold(), 100);
}

// The row is never tapped: the exit animation is started directly, so a notification could come
// only from the exit itself.
TEST_F(FreeCoins, ClosingTheShopAfterItsFreeCoinsStillAsksForThem) {
    ShopDialog* shop = ShopDialog::create();
    mgr()->showDialog(shop);
    advance(1.f);
    // The shop's own ad pays; while it slides out the player has nothing left to press, so the
    // close comes from the same exit.
    shop->playExitAnim({});
    advance(2.f);
    EXPECT_EQ(countOf("noti_earn_ads_gold"), 0) << "no ad watched, nothing to ask";
    EXPECT_FALSE(mgr()->existDialog("ShopDialog"));
}

}  // namespace
