// The shop catalogue and the store: the table, the purchase limits and their daily reset, the
// store's texts, and every store outcome through the desktop host, with a paid product granted
// exactly once.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RewardsFixture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "feature/reward/RewardDialog.h"
#include "feature/shop/ShopConfigMgr.h"
#include "feature/shop/ShopDialog.h"
#include "host/services/DesktopServices.h"
#include "sdk/HostNatives.h"
#include "sdk/PaySdk.h"
#include "sdk/RemoteDataMgr.h"
#include "ui/base/CsbNode.h"

namespace {

// The rows cover one case each; a limit of -1 means no limit. Row 1 sells once in all, row 2 once
// a day, row 4 three times in all and row 5 not at all. The plain string checks that an element of
// the wrong type is passed over. Row 6 has a price that is text, a negative amount of coins, and
// an item2 without its num2 in front of a complete third pair.
const char* kTable = R"([
  {"ID": 1, "skuid": "bundle_beginner1", "name": "shop_name_beginner", "icon": "icon_beginner", "discount": 70,
   "price": 0.99, "gold": 1000, "totallimit": 1, "dailylimit": 1, "item1": 101, "num1": 2, "item2": 102, "num2": 2},
  {"ID": 2, "skuid": "bundle_1", "price": 4.99, "gold": 3000, "totallimit": -1, "dailylimit": 1, "item1": 104, "num1": 3},
  {"ID": 3, "skuid": "coins_1000", "price": 2, "gold": 1000, "totallimit": -1, "dailylimit": -1},
  {"ID": 4, "skuid": "coins_10000", "price": 7.99, "gold": 10000, "totallimit": 3, "dailylimit": -1},
  {"ID": 5, "skuid": "coins_20000", "price": 14.99, "gold": 20000, "totallimit": 0, "dailylimit": -1},
  "not a product",
  {"ID": 6, "skuid": "coins_30000", "price": "free", "gold": -5, "totallimit": -1, "dailylimit": -1,
   "item1": 101, "num1": 1, "item2": 102, "item3": 103, "num3": 1}
])";

// Tests call load() to get a catalogue joined to a started desktop store, then run time forward
// with advance() so the store's answer can arrive. Those that need a store not yet started build
// the catalogue by hand instead.
class Shop : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        // A known balance: a granted coins_1000 shows as 1100, and an untouched purse as 100.
        GameData::getInstance(false)->setCurGold(100);
    }
    void TearDown() override {
        // The receivers point into this fixture, so they have to go before it does.
        ShopConfigMgr::getInstance(true);  // drops the store receivers
        RewardsFixture::TearDown();
    }
    // A new catalogue from kTable, as the configuration chain builds it at start-up.
    ShopConfigMgr* load(const char* table = kTable) {
        // Starts a new catalogue, so tests go on with the pointer returned here and not with one
        // kept from before.
        ShopConfigMgr* shop = ShopConfigMgr::getInstance(true);
        shop->initWithData(table);
        // The ids come from the table just read, so this has to follow initWithData().
        PaySdk::setConsumableIds(ShopConfigMgr::consumableIds());
        // The receivers are in place before init() starts the store, so that no answer finds
        // nobody listening. The first one captures the new catalogue, which is why they are set
        // again on each load.
        PaySdk::setReceivers([shop](int c, const std::string& m) { shop->onPurchaseResult(c, m); },
                             [this](int c, const std::string& t) {
                                 consumes.push_back({c, t});
                             });
        PaySdk::init();
        return shop;
    }
    // Quits and relaunches: the saved settings are read back from the data folder.
    ShopConfigMgr* restart(const char* table = kTable) {
        // The dialogs are closed and given one step to go away before the data they show is
        // replaced.
        mgr()->closeAllDialogs();
        step();
        // The settings object is destroyed first and GameData rebuilt after it. In the other order
        // GameData would start from values still held in memory, and the test would not prove that
        // anything was saved.
        QZUserDefault::destroyInstance();
        GameData::getInstance(true);
        return load(table);
    }
    int daily(ShopConfigMgr* shop, const char* sku) {
        // This is what can still be bought today, worked out from both limits, and not the number
        // in the table. The sku has to be in the table, because getShopData() gives null for an
        // unknown one.
        return shop->getShopData(std::string(sku))->dailylimit;
    }
    // The count that item 101 raises. The tests expect it to start at 3.
    int laser() { return GameData::getInstance(false)->getPropLaserCount(); }
    // The wait overlay is a child of the scene while it is shown, so finding it by name tells
    // whether it is up.
    bool loadingShown() { return mgr()->getScene()->getChildByName("lading_icon") != nullptr; }

    // Result code and text of each consume answer, in order of arrival. The list starts empty, as
    // each test gets its own fixture object.
    std::vector<std::pair<int, std::string>> consumes;
};

// --- the table ---------------------------------------------------------------------------------

TEST_F(Shop, TheTableGivesEachProductItsFieldsAndDefaults) {
    ShopConfigMgr* shop = load();
    // The table has seven elements, six of them objects.
    ASSERT_EQ(shop->getShopDatas().size(), 6u) << "the element that is not an object is skipped";
    ShopData* starter = shop->getShopData(1);
    EXPECT_EQ(starter->skuid, "bundle_beginner1");
    EXPECT_EQ(starter->name, "shop_name_beginner");
    EXPECT_EQ(starter->discount, 70);
    EXPECT_EQ(starter->goods, (PropRewardList{{101, 2}, {102, 2}}));
    // The table says 2, which would read "$2.00"; load() has started the store, and its listed
    // price has taken over.
    EXPECT_EQ(shop->getShopData(3)->priceText, "$0.99") << "the store's price replaces the table's";
    ShopData* odd = shop->getShopData(6);
    EXPECT_FLOAT_EQ(odd->price, 0.f) << "a price that is not a number keeps 0";
    EXPECT_EQ(odd->gold, 0) << "a product never takes coins";
    // item1 and num1 make a pair, item2 has no num2, so reading ends there and the third pair is
    // left out although it is complete.
    EXPECT_EQ(odd->goods, (PropRewardList{{101, 1}})) << "the pairs stop at the first incomplete one";
    EXPECT_EQ(shop->getShopData(99), nullptr);
    EXPECT_EQ(shop->getShopData(std::string("nope")), nullptr);
}

TEST_F(Shop, PricesShowTwoDecimalsUntilTheStoreListsItsOwn) {
    // Built without load(), so no store is started to replace the table's prices.
    ShopConfigMgr* shop = ShopConfigMgr::getInstance(true);
    shop->initWithData(R"([{"ID": 1, "skuid": "a", "price": 1.99}, {"ID": 2, "skuid": "b", "price": 2}])");
    EXPECT_EQ(shop->getShopData(1)->priceText, "$1.99");
    EXPECT_EQ(shop->getShopData(2)->priceText, "$2.00") << "a whole-dollar price is still a price";
}

TEST_F(Shop, ABrokenTableGivesAnEmptyShop) {
    // Nothing at all, an object in place of the array, an array cut short, and a bare number. A
    // new catalogue is taken for each, so rows from an earlier one cannot hide a failure.
    for (const char* table : {"", "{\"ID\": 1}", "[{\"ID\": 1,", "42"}) {
        ShopConfigMgr* shop = ShopConfigMgr::getInstance(true);
        shop->initWithData(table);
        EXPECT_TRUE(shop->getShopDatas().empty()) << table;
    }
}

// --- limits ------------------------------------------------------------------------------------

TEST_F(Shop, LimitsCountDownAndTheDailyOnesComeBackOnANewDayAtStartUp) {
    ShopConfigMgr* shop = load();
    EXPECT_EQ(daily(shop, "bundle_1"), 1);
    EXPECT_EQ(daily(shop, "coins_1000"), -1) << "unlimited";
    // The total is 3 and the day has no limit of its own, so 3 are left today.
    EXPECT_EQ(daily(shop, "coins_10000"), 3) << "the total caps the day";
    EXPECT_EQ(daily(shop, "coins_20000"), 0) << "a total of 0 is never offered";
    // One call counts the purchase both for the day and in all, as the two checks on bundle_1
    // below show.
    shop->addOnceDailyPurchasedTimes("bundle_1");
    shop->addOnceDailyPurchasedTimes("bundle_beginner1");
    EXPECT_EQ(daily(shop, "bundle_1"), 0);
    EXPECT_EQ(shop->getDailyPurchasedTimes("bundle_1"), 1);
    EXPECT_EQ(shop->getTotalPurchasedTimes("bundle_1"), 1);

    // A restart on the same day must keep the day's count, otherwise relaunching the game would
    // bring a daily offer back.
    shop = restart();
    EXPECT_EQ(daily(shop, "bundle_1"), 0) << "the same day after a restart";
    // The date is moved before the restart because the daily counts are compared with it at
    // start-up.
    moveToNextDay();
    shop = restart();
    EXPECT_EQ(daily(shop, "bundle_1"), 1) << "a new day at start-up";
    EXPECT_EQ(shop->getDailyPurchasedTimes("bundle_1"), 0);
    // Both its limits are 1. The new day clears the daily count, but the total is used up: 1 - 1 =
    // 0.
    EXPECT_EQ(daily(shop, "bundle_beginner1"), 0) << "its one purchase in all is spent for good";
}

TEST_F(Shop, ATotalOfThreeWithTwoBoughtLeavesOneThenNone) {
    ShopConfigMgr* shop = load();
    // Sets the total alone and leaves the day's count at 0. The restart then works out what is
    // left from the saved total: 3 - 2 = 1.
    shop->setTotalPurchasedTimes("coins_10000", 2);
    shop = restart();
    EXPECT_EQ(daily(shop, "coins_10000"), 1);
    shop->addOnceDailyPurchasedTimes("coins_10000");
    EXPECT_EQ(daily(shop, "coins_10000"), 0);
    // A new day gives back daily purchases, not total ones: three of three are bought, so nothing
    // is left.
    moveToNextDay();
    shop = restart();
    EXPECT_EQ(daily(shop, "coins_10000"), 0);
}

// --- the store's texts -------------------------------------------------------------------------

TEST_F(Shop, TheProductListTakesFieldZeroAndFour) {
    // R ends a record and F ends a field. In UTF-8 the two differ in their last byte only, so a
    // split has to compare all three bytes.
    const std::string R = "\xE2\x94\x83", F = "\xE2\x94\x82";
    // Record a has six fields, with the price at index 4. The doubled R leaves an empty record,
    // which is skipped. Record b stops after two fields and is dropped for want of a price. Record
    // c has empty fields in between, which must still be counted for "$3.00" to be found at index
    // 4.
    const std::string text = "a" + F + "x" + F + "t" + F + "inapp" + F + "1,99 €" + F + "1990000" + R + R +
                             "b" + F + "short" + R + "c" + F + F + F + F + "$3.00" + F;
    const auto list = ShopConfigMgr::parseProductList(text);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (std::pair<std::string, std::string>{"a", "1,99 €"}));
    EXPECT_EQ(list[1], (std::pair<std::string, std::string>{"c", "$3.00"}));
    EXPECT_TRUE(ShopConfigMgr::parseProductList("").empty());
}

TEST_F(Shop, ThePurchaseMessageFillsMissingFieldsWithUndefined) {
    struct Case {
        const char* msg;
        const char* sku;
        const char* token;
        const char* title;
    };
    // The message is sku, token and title with bars between them. The title is cut at its first
    // bracket, so "1,000 Coins (Plombaro (beta))" gives "1,000 Coins" even with brackets inside
    // brackets. An empty field, as in "x||Gold", counts as missing just like one that is not
    // there.
    for (const Case& c :
         {Case{"coins_1000|tok-1|1,000 Coins (Plombaro (beta))", "coins_1000", "tok-1", "1,000 Coins"},
          Case{"coins_1000|tok-2", "coins_1000", "tok-2", "undefined"},
          Case{"", "undefined", "undefined", "undefined"}, Case{"x||Gold", "x", "undefined", "Gold"}}) {
        ShopData r = ShopConfigMgr::parsePurchaseMessage(c.msg);
        EXPECT_EQ(r.skuid, c.sku) << c.msg;
        EXPECT_EQ(r.purchaseToken, c.token) << c.msg;
        EXPECT_EQ(r.name, c.title) << c.msg;
    }
}

// --- store outcomes ----------------------------------------------------------------------------

struct Outcome {
    const char* name;
    host::HostConfig::Answer answer;
    // The result code the host hands back for a purchase that was not paid.
    int failCode;
    // The language key that belongs to the code. The test looks for the key itself in the log,
    // where it would turn up if it had no translation.
    const char* toastKey;
};
// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.name;
}
class StoreOutcome : public Shop, public ::testing::WithParamInterface<Outcome> {};

TEST_P(StoreOutcome, AnUnpaidPurchaseGrantsNothingAndGivesTheShopBack) {
    const Outcome& o = GetParam();
    config().purchaseResult = o.answer;
    config().purchaseFailCode = o.failCode;
    ShopConfigMgr* shop = load();
    shop->buy("coins_1000");
    // The overlay goes up at once, within buy(); the answer comes later, while time is advanced.
    EXPECT_TRUE(loadingShown());
    advance(0.5f);
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(shop->getTotalPurchasedTimes("coins_1000"), 0);
    // All four outcomes are reported under this one event, a failed payment as well as a cancelled
    // one.
    EXPECT_EQ(analyticsCount("logEventName shop_buy_cancel"), 1);
    EXPECT_EQ(logCount(o.toastKey), 0) << "the toast shows the text, not its key";
    EXPECT_TRUE(consumes.empty());
}

// The codes go with the keys as toastKeyOf() pairs them. The names end up in the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreOutcome,
    ::testing::Values(Outcome{"pending", host::HostConfig::Answer::No, 1, "shop_tip_paying"},
                      Outcome{"cancelled", host::HostConfig::Answer::No, 2, "shop_tip_pay"},
                      Outcome{"failed", host::HostConfig::Answer::No, 3, "shop_tip_payfail"},
                      Outcome{"no_network", host::HostConfig::Answer::No, 8, "shop_tip_nonet"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Shop, TheResultCodesPickTheirToasts) {
    EXPECT_EQ(ShopConfigMgr::toastKeyOf(1), "shop_tip_paying");
    EXPECT_EQ(ShopConfigMgr::toastKeyOf(2), "shop_tip_pay");
    EXPECT_EQ(ShopConfigMgr::toastKeyOf(3), "shop_tip_payfail");
    EXPECT_EQ(ShopConfigMgr::toastKeyOf(7), "shop_tip_nomsg");
    EXPECT_EQ(ShopConfigMgr::toastKeyOf(8), "shop_tip_nonet");
    EXPECT_EQ(ShopConfigMgr::toastKeyOf(9), "shop_tip_not_support");
    EXPECT_EQ(ShopConfigMgr::toastKeyOf(10), "shop_tip_initing");
    // Code 0 is a paid purchase and needs no toast; for the other codes here the empty key means
    // that no text is chosen.
    for (int code : {0, 4, 5, 6, 11, -1}) EXPECT_EQ(ShopConfigMgr::toastKeyOf(code), "") << code;
}

TEST_F(Shop, AStoreNotStartedAnswersAtOnceWithoutAnOverlay) {
    // load() is left out on purpose, since it would start the store. buy() then has to report the
    // failure by itself, without putting up an overlay that no answer would take down.
    ShopConfigMgr* shop = ShopConfigMgr::getInstance(true);
    shop->initWithData(kTable);
    shop->buy("coins_1000");  // the store was never started
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(analyticsCount("logEventName shop_buy_cancel"), 1);
    EXPECT_EQ(gold(), 100);
}

TEST_F(Shop, APaidProductIsGrantedShownAndConsumedOnce) {
    ShopConfigMgr* shop = load();
    shop->buy("bundle_beginner1");
    advance(0.5f);
    // 100 coins at the start and 1000 from the product. The grant is made as soon as the store
    // confirms, before the player does anything with the dialog.
    EXPECT_EQ(gold(), 1100);
    EXPECT_EQ(laser(), 3 + 2);
    ASSERT_TRUE(mgr()->existDialog("RewardDialog"));
    auto* dialog = static_cast<RewardDialog*>(mgr()->getDialog("RewardDialog"));
    // The product's coins are a separate field in the table. They are put in front of its items as
    // a reward with id 1.
    EXPECT_EQ(dialog->getRewards(), (PropRewardList{{1, 1000}, {101, 2}, {102, 2}})) << "coins first";
    EXPECT_EQ(dialog->getShownGold(), 100) << "the bar counts up from the balance before";
    EXPECT_EQ(shop->getTotalPurchasedTimes("bundle_beginner1"), 1);
    EXPECT_EQ(daily(shop, "bundle_beginner1"), 0);
    ASSERT_EQ(consumes.size(), 1u);
    EXPECT_EQ(consumes[0].first, 0) << "the store took the token back";
    EXPECT_EQ(analyticsCount("logEventNameIS shop_buy_success"), 1);
    // Lets the dialog play and close, to show that its counting coins are display and not a second
    // grant.
    advance(1.5f);
    mgr()->closeAllDialogs();
    step();
    EXPECT_EQ(gold(), 1100) << "showing it adds nothing";
}

TEST_F(Shop, ATokenIsGrantedOnceEvenWhenTheStoreHandsItOverAgainAfterARestart) {
    ShopConfigMgr* shop = load();
    // Keeps the store's real message, so that the second delivery carries exactly the same token.
    std::string message;
    // Replaces the receivers from load(). The consume receiver is null, so the first consume is
    // not listed and the single entry at the end belongs to the second delivery. The lambda refers
    // to the local message; restart() puts other receivers in its place before the test ends.
    PaySdk::setReceivers(
        [&message, shop](int c, const std::string& m) {
            message = m;
            shop->onPurchaseResult(c, m);
        },
        nullptr);
    shop->buy("coins_1000");
    advance(0.5f);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(gold(), 1100);

    // After this the new catalogue can know the token only from the saved settings.
    shop = restart();
    host_native::PaySdk_onPurchaseResultNative(0, message);  // the same purchase delivered again
    advance(0.5f);
    // A second grant would make this 2100.
    EXPECT_EQ(gold(), 1100);
    EXPECT_EQ(shop->getTotalPurchasedTimes("coins_1000"), 1);
    EXPECT_FALSE(mgr()->existDialog("RewardDialog"));
    EXPECT_EQ(consumes.size(), 1u) << "handed back to the store again";
}

TEST_F(Shop, APurchaseWhileARewardDialogIsOpenIsStillGranted) {
    ShopConfigMgr* shop = load();
    // A reward dialog is already on screen when the store answers. The grant and the consume must
    // not depend on whether a second one can be shown.
    mgr()->showDialog(RewardDialog::create({{101, 1}}, 1, false, 0));
    shop->buy("coins_1000");
    advance(0.5f);
    EXPECT_EQ(gold(), 1100);
    EXPECT_EQ(shop->getTotalPurchasedTimes("coins_1000"), 1);
    EXPECT_EQ(consumes.size(), 1u);
}

TEST_F(Shop, APurchaseOfAProductTheShopDoesNotSellIsLeftWithTheStore) {
    // A table with coins_1000 alone, so the sku delivered below is not known to the catalogue.
    ShopConfigMgr* shop = load(R"([{"ID": 1, "skuid": "coins_1000", "price": 0.99, "gold": 1000,
                                    "totallimit": -1, "dailylimit": -1}])");
    host_native::PaySdk_onPurchaseResultNative(0, "coins_30000|tok-9|30,000 Coins");
    advance(0.5f);
    EXPECT_EQ(gold(), 100);
    // The token is neither consumed nor marked as granted, which leaves the purchase open to be
    // granted later.
    EXPECT_TRUE(consumes.empty());
    EXPECT_FALSE(shop->isTokenGranted("tok-9"));
}

TEST_F(Shop, AStoreThatNeverAnswersGivesTheShopBackAndALateAnswerStillCounts) {
    config().purchaseResult = host::HostConfig::Answer::Never;
    ShopConfigMgr* shop = load();
    ShopDialog* dialog = ShopDialog::create();
    mgr()->showDialog(dialog);
    advance(1.f);
    shop->buy("coins_1000");
    dialog->forbidTouch(true);  // as a tap on the product does
    // Stops one second short of the time-out to see the overlay still up; the next advance goes
    // one second past it.
    advance(ShopConfigMgr::kStoreTimeout - 1.f);
    EXPECT_TRUE(loadingShown());
    advance(2.f);
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(shop->isWaitingForStore());
    EXPECT_EQ(dialog->getTouchBlocker()->getUserData(), nullptr) << "the shop takes touches again";
    // The wait is over, but the player has paid. The grant hangs on the message and its token and
    // not on a wait being open: 100 + 1000 = 1100.
    host_native::PaySdk_onPurchaseResultNative(0, "coins_1000|late-1|1,000 Coins");
    EXPECT_EQ(gold(), 1100);
}

TEST_F(Shop, ThePlayerCanCancelAStoreWaitAndALateAnswerStillCounts) {
    config().purchaseResult = host::HostConfig::Answer::Never;
    ShopConfigMgr* shop = load();
    ShopDialog* dialog = ShopDialog::create();
    mgr()->showDialog(dialog);
    advance(1.f);
    shop->buy("coins_1000");
    dialog->forbidTouch(true);  // as a tap on the product does
    // Looks the button up anew on each call and gives null once the overlay is gone, so no pointer
    // to a removed node is kept.
    auto cancelButton = [this]() -> eng::ui::Widget* {
        eng::Node* overlay = mgr()->getScene()->getChildByName("lading_icon");
        return overlay ? dynamic_cast<eng::ui::Widget*>(overlay->getChildByName("btnCancel")) : nullptr;
    };
    ASSERT_NE(cancelButton(), nullptr);
    // The button is there from the start but hidden until kLoadingCloseDelay has passed.
    EXPECT_FALSE(cancelButton()->isVisible()) << "a quick answer never shows the cancel";
    advance(GameMgr::kLoadingCloseDelay + 0.5f);
    ASSERT_TRUE(cancelButton()->isVisible());
    EXPECT_TRUE(cancelButton()->isTouchEnabled());
    tap(cancelButton());
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(shop->isWaitingForStore());
    EXPECT_EQ(dialog->getTouchBlocker()->getUserData(), nullptr) << "the shop takes touches again";
    EXPECT_EQ(logCount("shop_tip_timeout"), 0) << "the toast shows the text, not its key";
    advance(ShopConfigMgr::kStoreTimeout);  // the time-out of the cancelled wait does nothing more
    // Cancelling ends the wait only; the shop stays open for another try.
    EXPECT_TRUE(mgr()->existDialog("ShopDialog"));
    host_native::PaySdk_onPurchaseResultNative(0, "coins_1000|late-2|1,000 Coins");
    EXPECT_EQ(gold(), 1100);
}

// A purchase reports its coins once, at the grant, whether its reward dialog follows the shop's
// slide-out or opens straight away.
class PurchaseReport : public Shop, public ::testing::WithParamInterface<bool> {};

// Runs twice, with the shop open and without it. In the first case the reward dialog waits for the
// shop to leave, and neither path may report the coins again.
TEST_P(PurchaseReport, TheCoinsOfAPurchaseAreReportedOnce) {
    const bool inShop = GetParam();
    ShopConfigMgr* shop = load();
    if (inShop) {
        mgr()->showDialog(ShopDialog::create());
        advance(1.f);
    }
    shop->buy("coins_1000");
    // Three seconds cover the store's answer, the shop's slide-out and the opening of the reward
    // dialog.
    advance(3.f);
    ASSERT_TRUE(mgr()->existDialog("RewardDialog"));
    advance(1.f);
    // The grant has reported the coins already, so the dialog showing them must not add a second
    // report.
    EXPECT_EQ(analyticsCount("logEventNameIIS coins_get"), 1);
}

// Bool() gives false and true, and the lambda turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(Shop, PurchaseReport, ::testing::Bool(),
                         [](const auto& c) { return c.param ? "from_the_shop" : "outside_the_shop"; });

TEST_F(Shop, APurchaseInTheShopShowsItsRewardAfterTheShopHasSlidOut) {
    ShopConfigMgr* shop = load();
    ShopDialog* dialog = ShopDialog::create();
    mgr()->showDialog(dialog);
    advance(1.f);
    eng::Node* buy = nullptr;
    // The button tagged 2 belongs to bundle_1, product 2, whose 3000 coins make the 3100 expected
    // below.
    for (CsbNode* item : dialog->getItemNodes())
        if (eng::Node* b = item->getSubNode("item/btn"); b && b->getTag() == 2) buy = b;
    tap(buy);
    EXPECT_TRUE(shop->isWaitingForStore());
    // Long enough for the store to answer and too short for the shop to slide out, so the grant is
    // seen apart from the dialog that follows.
    advance(0.2f);
    EXPECT_EQ(gold(), 3100) << "granted when the store confirms";
    EXPECT_TRUE(mgr()->existDialog("ShopDialog"));
    advance(2.f);
    EXPECT_FALSE(mgr()->existDialog("ShopDialog"));
    ASSERT_TRUE(mgr()->existDialog("RewardDialog"));
    EXPECT_EQ(static_cast<RewardDialog*>(mgr()->getDialog("RewardDialog"))->getFromSource(), "shop_iap");
    advance(1.5f);
    mgr()->closeAllDialogs();
    step();
    EXPECT_EQ(gold(), 3100);
}

// A finger that lands on a buy button and moves scrolls the shop's list: the button lets go of the
// touch and buys nothing.
TEST_F(Shop, ADragThatStartsOnABuyButtonScrollsTheListAndBuysNothing) {
    ShopConfigMgr* shop = load();
    ShopDialog* dialog = ShopDialog::create();
    mgr()->showDialog(dialog);
    advance(1.f);
    eng::Node* buy = nullptr;
    for (CsbNode* item : dialog->getItemNodes())
        if (eng::Node* b = item->getSubNode("item/btn"); b && b->getTag() == 2) buy = b;
    ASSERT_NE(buy, nullptr);
    // The scroll view's inner container is the part that moves, so its y position tells how far
    // the list has gone.
    auto* list = dynamic_cast<eng::ui::ScrollView*>(dialog->getCsbNode()->getSubNode("list"));
    ASSERT_NE(list, nullptr);
    const float before = list->getInnerContainer()->getPositionY();
    const eng::Size size = buy->getContentSize();
    const eng::Vec2 start = buy->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
    touchDown(1, start);
    step();
    // Ten moves of 12 units bring the finger 120 units up. A step after each lets the list handle
    // it as a frame of its own, as with a real finger.
    for (int i = 1; i <= 10; ++i) {
        touchMove(1, start + eng::Vec2(0.f, 12.f * i));
        step();
    }
    touchUp(1, start + eng::Vec2(0.f, 120.f));
    advance(0.5f);
    // Asks for half of the finger's 120 units, which leaves room for a part of the drag that goes
    // by before the scrolling starts.
    EXPECT_GT(list->getInnerContainer()->getPositionY(), before + 60.f) << "the list follows the finger";
    EXPECT_FALSE(shop->isWaitingForStore());
    EXPECT_EQ(gold(), 100);
}

// The cloud server's stand-in on loopback, counting the upload checks the game asks for.
TEST_F(Shop, APurchaseAsksForACloudSync) {
    httplib::Server server;
    // Atomic because the handler counts on the server's thread while the test reads on its own.
    std::atomic<int> checks{0};
    server.Get("/api/Players/GetByOpenId", [&checks](const httplib::Request&, httplib::Response& res) {
        ++checks;
        res.status = 404;
    });
    // Any free port will do, so runs side by side do not collide. Binding comes before the thread,
    // so the port is known at once and a failed bind ends the test with no thread left to join.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&server] { server.listen_after_bind(); });
    // Waits up to about five seconds for the server to listen, so the game's request is not
    // refused.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The address is set before the new RemoteDataMgr is made. The login type and id follow, to
    // give the sync a signed-in player to ask for.
    RemoteDataMgr::setServerAddress("http://127.0.0.1:" + std::to_string(port));
    RemoteDataMgr::getInstance(true)->setLoginType("FB");
    RemoteDataMgr::getInstance()->setLoginId("fb-player");

    ShopConfigMgr* shop = load();
    shop->buy("coins_1000");
    advance(0.3f);
    // The request runs beside the game loop, so the test keeps stepping while it waits, for about
    // four seconds at most.
    for (int i = 0; i < 2000 && checks == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        step();
    }
    EXPECT_EQ(checks, 1);
    RemoteDataMgr::getInstance()->logout();
    server.stop();
    // The thread has to be joined before server and checks leave scope: it uses both, and
    // destroying a thread that can still be joined ends the program.
    thread.join();
    RemoteDataMgr::getInstance(true);
}

}  // namespace
