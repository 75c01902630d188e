/*
 * Checks the start boosters from the bare decisions up to whole dialogs. Two tables feed
 * decideDraw and decideTap with plain facts and need no running app. The fixtures launch a game at
 * level 30, open dialogs, press Play, buy or watch an ad, and read the outcome from GameData,
 * event counts and open dialogs. A booster is chosen when its slot's btn node has tag 1, which
 * tests often set directly and the dialog sets for streaks and bought packs.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FlowFixture.h"
#include "data/LevelDataMgr.h"
#include "data/LocalDay.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/Widget.h"
#include "sdk/AdsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/CCInt.h"
#include "ui/dialog/CourseDialog.h"
#include "ui/dialog/NextLevelDialog.h"
#include "ui/dialog/NextShopDialog.h"
#include "ui/dialog/StartBoosterSlots.h"

namespace {

using Slots = StartBoosterSlots;
using V = Slots::Variant;
using L = Slots::Look;

// The facts are filled in by position, so a change to the order of DrawFacts silently shifts the
// rows. A slot can look like HandTip without takesHand, when another slot has the hand already.
struct DrawCase {
    const char* name;
    V variant;
    Slots::DrawFacts facts;
    L look;
    bool selected, invalid, takesHand;
};

class SlotDraw : public ::testing::TestWithParam<DrawCase> {};

// Level 5 below unlock 6 is Locked though three are owned, and a running trial shows Countdown at
// count 0. The hand needs LevelStart, a level equal to the unlock level and a hand not shown
// before. A course lock drops the selection at LevelStart, while LevelFail keeps it.
TEST_P(SlotDraw, ShowsTheStateThePlayerCanUse) {
    const DrawCase& c = GetParam();
    const Slots::Draw d = Slots::decideDraw(c.variant, c.facts);
    EXPECT_EQ(d.look, c.look);
    EXPECT_EQ(d.selected, c.selected);
    EXPECT_EQ(d.invalid, c.invalid);
    EXPECT_EQ(d.takesHand, c.takesHand);
}

// facts: level, unlock, count, remaining, selected, courseLock, handShown, handTaken
INSTANTIATE_TEST_SUITE_P(
    Table, SlotDraw,
    ::testing::Values(
        DrawCase{"locked",
                 V::LevelStart,
                 {5, 6, 3, 0, false, false, false, false},
                 L::Locked,
                 false,
                 false,
                 false},
        DrawCase{
            "count", V::LevelStart, {9, 6, 3, 0, false, false, true, false}, L::Count, false, false, false},
        DrawCase{"buy", V::LevelStart, {9, 6, 0, 0, false, false, true, false}, L::Buy, false, false, false},
        DrawCase{"selected",
                 V::LevelStart,
                 {9, 6, 3, 0, true, false, true, false},
                 L::Selected,
                 true,
                 false,
                 false},
        DrawCase{"trial",
                 V::LevelStart,
                 {9, 6, 0, 90, false, false, true, false},
                 L::Countdown,
                 false,
                 false,
                 false},
        DrawCase{"hand_first",
                 V::LevelStart,
                 {6, 6, 3, 0, false, false, false, false},
                 L::HandTip,
                 false,
                 false,
                 true},
        DrawCase{"hand_taken",
                 V::LevelStart,
                 {6, 6, 3, 0, false, false, false, true},
                 L::HandTip,
                 false,
                 false,
                 false},
        DrawCase{"hand_shown",
                 V::LevelStart,
                 {6, 6, 3, 0, false, false, true, false},
                 L::Count,
                 false,
                 false,
                 false},
        DrawCase{"course_lock",
                 V::LevelStart,
                 {9, 6, 3, 0, true, true, true, false},
                 L::Count,
                 false,
                 true,
                 false},
        DrawCase{"fail_keeps_course",
                 V::LevelFail,
                 {9, 6, 3, 0, true, true, true, false},
                 L::Selected,
                 true,
                 false,
                 false},
        DrawCase{"fail_no_hand",
                 V::LevelFail,
                 {6, 6, 3, 0, false, false, false, false},
                 L::Count,
                 false,
                 false,
                 false}),
    [](const auto& c) { return std::string(c.param.name); });

struct TapCase {
    const char* name;
    V variant;
    Slots::TapFacts facts;
    Slots::Tap tap;
};

class SlotTap : public ::testing::TestWithParam<TapCase> {};

// With none left the tap leads to the shop, unless the use is free: the hand slot, a running trial
// or a streak makes it Toggle. A level lock, and at LevelStart a course lock, answers with a tip.
// LevelFail ignores the course lock, so a count of 2 toggles and 0 opens the shop.
TEST_P(SlotTap, LeadsWhereThePlayerExpects) {
    EXPECT_EQ(Slots::decideTap(GetParam().variant, GetParam().facts), GetParam().tap);
}

// facts: level, unlock, count, courseLock, handSlot, trialRunning, streakGrants
INSTANTIATE_TEST_SUITE_P(
    Table, SlotTap,
    ::testing::Values(
        TapCase{"locked", V::LevelStart, {5, 6, 0, false, false, false, false}, Slots::Tap::UnlockTip},
        TapCase{"course", V::LevelStart, {9, 6, 0, true, false, false, false}, Slots::Tap::InvalidTip},
        TapCase{"none_left", V::LevelStart, {9, 6, 0, false, false, false, false}, Slots::Tap::Shop},
        TapCase{"hand_free", V::LevelStart, {6, 6, 0, false, true, false, false}, Slots::Tap::Toggle},
        TapCase{"trial", V::LevelStart, {9, 6, 0, false, false, true, false}, Slots::Tap::Toggle},
        TapCase{"streak", V::LevelStart, {9, 6, 0, false, false, false, true}, Slots::Tap::Toggle},
        TapCase{"has_some", V::LevelStart, {9, 6, 2, false, false, false, false}, Slots::Tap::Toggle},
        TapCase{"fail_course", V::LevelFail, {9, 6, 2, true, false, false, false}, Slots::Tap::Toggle},
        TapCase{"fail_none", V::LevelFail, {9, 6, 0, true, false, false, false}, Slots::Tap::Shop}),
    [](const auto& c) { return std::string(c.param.name); });

// --- the commit on Play -----------------------------------------------------------------------

class PlayCommit : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        launch(std::string(29, '3'));  // levels 1-29 won: level 30 is the first unpassed
        // The map's arrival offers (the daily tasks, the star chest) come first; the player closes
        // each, so the dialogs under test are the only ones open.
        for (int i = 0; i < 4; ++i) {
            advance(1.5f);
            closeEverything();
        }
        // A fatal failure in SetUp keeps the test body from running, so a leftover dialog cannot
        // be taken for one the test opened.
        ASSERT_TRUE(mgr()->getDialogStack().empty());
    }
    GameData* data() { return GameData::getInstance(false); }
    NextLevelDialog* open(int level) {
        NextLevelDialog* d = NextLevelDialog::create(level, 0, 0);
        // The query looks into the fixture's set when the dialog asks, and has to be in place
        // before the dialog is shown. A test that wants streak boosters fills streak before it
        // calls open.
        d->setStreakQuery([this](int id) { return streak.count(id) > 0; });
        mgr()->showDialog(d);
        stepFrames(40);
        return d;
    }
    std::set<int> streak;
};

// Level 30 is not passed yet, so Play counts a try, 2 to 3, and logs start_level. The chosen
// boosters, 107 for energy and 106 for slot, go from 3 to 2 each; the light ball was not chosen
// and stays at 3.
TEST_F(PlayCommit, PaysForTheChosenBoostersCountsTheTryAndStartsTheLevel) {
    data()->setTryCnt(2);
    NextLevelDialog* d = open(30);
    d->getSlots().findSlot(107)->getChildByName("btn")->setTag(1);
    d->getSlots().findSlot(106)->getChildByName("btn")->setTag(1);
    const int startsBefore = eventCount("start_level");
    d->onClickPlay(nullptr);
    EXPECT_TRUE(data()->getPropEnergyUseState());
    EXPECT_TRUE(data()->getPropSlotUseState());
    EXPECT_FALSE(data()->getPropLightBallUseState());
    EXPECT_EQ(data()->getPropEnergyCount(), 2);
    EXPECT_EQ(data()->getPropSlotCount(), 2);
    EXPECT_EQ(data()->getPropLightBallCount(), 3);
    EXPECT_EQ(data()->getTryCnt(), 3);
    EXPECT_EQ(data()->getCurLevelId(), 30);
    EXPECT_NE(data()->getLevelData(), nullptr);
    EXPECT_EQ(eventCount("start_level"), startsBefore + 1);
    EXPECT_EQ(eventCount("start_use_energy"), 1);
    EXPECT_FALSE(mgr()->existDialog("NextLevelDialog"));
}

// Level 11 is already won, so the try count stays at 4 and no start_level is logged. The streak
// selects 108 and 110: their use flags go up, but the light ball's count stays at 3.
TEST_F(PlayCommit, StreakBoostersAndAReplayCostNothingAndCountNoTry) {
    streak = {108, 110};
    data()->setTryCnt(4);
    NextLevelDialog* d = open(11);  // a replay without a tutorial card, which would lock the boosters
    EXPECT_EQ(d->getSlots().findSlot(108)->getChildByName("btn")->getTag(), 1);  // preselected by the streak
    d->onClickPlay(nullptr);
    EXPECT_TRUE(data()->getPropLightBallUseState());
    EXPECT_TRUE(data()->getPropAdd5UseState());
    EXPECT_EQ(data()->getPropLightBallCount(), 3);
    EXPECT_EQ(data()->getTryCnt(), 4);
    EXPECT_EQ(eventCount("start_level"), 0);
}

// An expiry time 300 ahead of the game clock makes the booster usable with none owned. Play then
// sets the use flag and must not take the count from 0 to -1.
TEST_F(PlayCommit, ATrialWithNoneLeftStaysAtZero) {
    data()->setPropEnergyCount(0);
    data()->setPropEnergyExpireTime(static_cast<int>(gameNow()) + 300);
    NextLevelDialog* d = open(30);
    eng::Node* slot = d->getSlots().findSlot(107);
    EXPECT_TRUE(slot->getChildByName("btn")->getChildByName("root")->getChildByName("time")->isVisible());
    slot->getChildByName("btn")->setTag(1);
    d->onClickPlay(nullptr);
    EXPECT_TRUE(data()->getPropEnergyUseState());
    EXPECT_EQ(data()->getPropEnergyCount(), 0);
}

// The open dialog answers the notification: its 5 join the three owned, and slot 107 is selected
// without a tap.
TEST_F(PlayCommit, ABoughtPackIsAddedAndSelected) {
    NextLevelDialog* d = open(30);
    postCountNotification("noti_prop_energy_add", 5);
    EXPECT_EQ(data()->getPropEnergyCount(), 8);
    EXPECT_EQ(d->getSlots().findSlot(107)->getChildByName("btn")->getTag(), 1);
}

// At its unlock level the light ball gets the hand. Play with that slot chosen records the hint as
// given and leaves the count at 3, where a paid use would leave 2.
TEST_F(PlayCommit, TheHandGoesToTheFirstUnlockingSlotAndItsUseIsFree) {
    NextLevelDialog* d = open(10);  // the light ball unlocks at 10
    EXPECT_EQ(d->getSlots().getHandTipPropId(), 108);
    EXPECT_NE(d->getSlots().findSlot(108)->getChildByName("tip_hand"), nullptr);
    stepFrames(60);  // the hand's entrance ends and lifts the touch block
    d->getSlots().findSlot(108)->getChildByName("btn")->setTag(1);
    d->onClickPlay(nullptr);
    EXPECT_TRUE(data()->getAlreadyLightHandTip());
    EXPECT_EQ(data()->getPropLightBallCount(), 3);
}

// Level 6 teaches the energy booster with its tutorial card: while the tutorial locks the start
// boosters, no hand points at a slot that cannot be used, and Play spends nothing.
TEST_F(PlayCommit, ALockedTutorialLevelShowsNoHandAndSpendsNothing) {
    NextLevelDialog* d = open(6);
    ASSERT_TRUE(d->isCourseLock());
    EXPECT_EQ(d->getSlots().getHandTipPropId(), -1);
    // Sets the selected tag in spite of the lock, so Play itself has to refuse the booster: no use
    // flag, and still three owned.
    d->getSlots().findSlot(107)->getChildByName("btn")->setTag(1);
    d->onClickPlay(nullptr);
    EXPECT_FALSE(data()->getPropEnergyUseState());
    EXPECT_EQ(data()->getPropEnergyCount(), 3);
}

}  // namespace

// --- the booster shop, the extra-balls ad, the tips and the tutorial card ------------------------

class ShopAndAds : public PlayCommit {
protected:
    // Call this before tapping a button that shows a reward ad, and after the last launch of the
    // test. Loading takes simulated time, hence the 0.2 s before the check.
    void loadRewardAd() {
        AdsDelegate::getInstance()->loadRewardAds();
        advance(0.2f);
        ASSERT_TRUE(AdsDelegate::getInstance()->isRewardAdsLoaded());
    }
    NextShopDialog* openShop(int propId) {
        NextShopDialog* shop = NextShopDialog::create(propId);
        mgr()->showDialog(shop);
        advance(1.f);
        return shop;
    }
    // Cards count from 0; the tests use 0 for the pack of five and 2 for the free card. The cast
    // gives null for a node that is not a Widget.
    eng::ui::Widget* buyButton(NextShopDialog* shop, int card) {
        return dynamic_cast<eng::ui::Widget*>(
            shop->getCsbNode()->getSubNode("root/item_" + std::to_string(card) + "/btn_buy"));
    }
};

// The pack costs 400, so 300 coins leave its button disabled and 1000 leave 600 after the sale.
// The energy boosters go from 3 to 8, and the slot in the dialog below becomes selected.
TEST_F(ShopAndAds, AFivePackIsPaidFromTheWalletAsItIsNowAndSelectedInItsSlot) {
    data()->setCurGold(300);
    NextLevelDialog* d = open(30);
    NextShopDialog* shop = openShop(107);
    EXPECT_FALSE(buyButton(shop, 0)->isEnabled());  // 400 for five
    data()->setCurGold(1000);                       // coins from the shop behind the coin bar
    eng::NotificationCenter::getInstance()->postNotification("game_update_top_info");
    ASSERT_TRUE(buyButton(shop, 0)->isEnabled());
    shop->onBtnClicked(buyButton(shop, 0));
    EXPECT_EQ(data()->getCurGold(), 600);
    EXPECT_EQ(data()->getPropEnergyCount(), 8);
    EXPECT_EQ(d->getSlots().findSlot(107)->getChildByName("btn")->getTag(), 1);
    EXPECT_EQ(eventCount("start_buy_energy"), 1);
    EXPECT_FALSE(mgr()->existDialog("NextShopDialog"));
}

// The three seconds let the ad run to its reward: the light ball goes from 3 to 4, and the shop
// closes without another tap.
TEST_F(ShopAndAds, TheFreeCardGivesOneBoosterForAWatchedAd) {
    loadRewardAd();
    open(30);
    NextShopDialog* shop = openShop(108);
    shop->onBtnClicked(buyButton(shop, 2));
    advance(3.f);
    EXPECT_EQ(data()->getPropLightBallCount(), 4);
    EXPECT_EQ(methodCount("logEventAdsReward"), 1);
    EXPECT_FALSE(mgr()->existDialog("NextShopDialog"));
}

// The label is the share saved from the second price: 400 instead of 500 saves 20 percent. A
// fraction goes up, not to the nearest: 333 of 500 saves 33.4 percent and shows 34.
TEST(BoosterShop, DiscountLabels) {
    EXPECT_EQ(NextShopDialog::discountText(400, 500), "-20%");
    EXPECT_EQ(NextShopDialog::discountText(270, 300), "-10%");
    EXPECT_EQ(NextShopDialog::discountText(100, 100), "-0%");
    EXPECT_EQ(NextShopDialog::discountText(0, 0), "-0%");  // no unit price in the table
    EXPECT_EQ(NextShopDialog::discountText(333, 500), "-34%");
}

// Here the watched ad replaces the tap on Play. The level starts exactly once, and the chosen slot
// booster is still paid for, 3 to 2.
TEST_F(ShopAndAds, TheExtraBallsAdStartsTheLevelWithTheChosenBoosters) {
    loadRewardAd();
    NextLevelDialog* d = open(30);
    d->getSlots().findSlot(106)->getChildByName("btn")->setTag(1);
    NotiCount started("game_start_game");
    d->onClickAds(nullptr);
    advance(3.f);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(data()->getPropSlotCount(), 2);
    EXPECT_EQ(eventCount("start_level"), 1);
    EXPECT_FALSE(mgr()->existDialog("NextLevelDialog"));
}

// The host's ad behaviour is given at launch, so the game from SetUp is closed and another one
// launched whose reward ads end as cancelled. The ad still loads, but the dialog stays open with
// no use flag and 0 extra balls.
TEST_F(ShopAndAds, ACancelledExtraBallsAdKeepsTheDialogAndGrantsNothing) {
    closeEverything();
    app_.reset();
    host::HostConfig host = quickHost();
    host.reward.show = host::HostConfig::Show::Cancelled;
    launch(std::string(29, '3'), host);
    loadRewardAd();
    NextLevelDialog* d = open(30);
    d->onClickAds(nullptr);
    advance(3.f);
    EXPECT_TRUE(mgr()->existDialog("NextLevelDialog"));
    EXPECT_FALSE(data()->getPropAdsAdd5UseState());
    EXPECT_EQ(d->getAdExtraBalls(), 0);
}

// Level 8 is below the unlock at 21, so the tap opens the tip and leaves the tag at 0. The test
// sends touches, not handler calls, because the tip closes on a touch outside it; the dialog
// beneath has to survive that touch.
TEST_F(ShopAndAds, ALockedSlotExplainsWhereItUnlocksAndATouchElsewhereClosesTheTip) {
    NextLevelDialog* d = open(8);  // the slot booster unlocks at 21
    eng::Node* slot = d->getSlots().findSlot(106);
    auto* btn = dynamic_cast<eng::ui::Widget*>(slot->getChildByName("btn"));
    const eng::Vec2 at = btn->convertToWorldSpace(
        eng::Vec2(btn->getContentSize().width / 2, btn->getContentSize().height / 2));
    touchDown(1, at);
    step();
    touchUp(1, at);
    step();
    ASSERT_NE(d->getSlots().getUnlockTip(), nullptr);
    EXPECT_EQ(btn->getTag(), 0);
    touchDown(1, eng::Vec2(40.f, 40.f));
    step();
    touchUp(1, eng::Vec2(40.f, 40.f));
    advance(1.f);
    EXPECT_EQ(d->getSlots().getUnlockTip(), nullptr);
    EXPECT_TRUE(mgr()->existDialog("NextLevelDialog"));
}

TEST(CourseCard, HasNoCardWithoutACourse) {
    EXPECT_EQ(CourseDialog::create(""), nullptr);
}

// onClickClose leaves the card open; its button closes it and runs the callback. A second tap must
// not run the callback again, or the level would be continued twice, so runs ends at 1.
TEST_F(ShopAndAds, TheTutorialCardContinuesTheLevelOnceAndIgnoresTheBackKey) {
    CourseDialog* card = CourseDialog::create("anim04_Energy");
    int runs = 0;
    card->callback = [&runs] { ++runs; };
    mgr()->showDialog(card);
    advance(1.f);
    EXPECT_FALSE(card->getSupportBackKeyClose());
    card->onClickClose();
    EXPECT_TRUE(mgr()->existDialog("CourseDialog"));
    auto* play = dynamic_cast<eng::ui::Widget*>(card->getCsbNode()->getSubNode("btn"));
    card->retain();  // two taps in one frame: the second reaches a card that has closed
    card->onBtnClicked(play);
    card->onBtnClicked(play);
    card->release();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(mgr()->existDialog("CourseDialog"));
}
