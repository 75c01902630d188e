/*
 * Opens PropDialog with a small price table and a chosen amount of gold, presses its buy buttons
 * and checks the gold, the free count, the posted notifications and whether the dialog stays.
 * Tiers 0, 1 and 2 sell packs of 5, 3 and 1 for gold, and tier 3 gives one booster for an ad.
 * install() must run before open(), since it starts the desktop services and loads the ad that
 * tier 3 shows. Ad answers arrive some frames later, so those tests step frames before they check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameMgr.h"
#include "data/GameData.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdsDelegate.h"
#include "tests/support/EngineFixture.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"
#include "ui/game/PropConfig.h"
#include "ui/game/PropDialog.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

// The booster buy dialog: its four tiers, a pack paid in gold, and the free booster for an ad with
// each answer the desktop host can give.

namespace {

// Keeps its own level data and a list of logged event names. The bomb costs 50, 140 and 220 for 1,
// 3 and 5; lightning has the same pack prices but 0 for a single one, which the zero-price test
// uses.
class BoosterBuy : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameMgr::destroyInstance();
        // Passing true asks for a fresh GameData, so gold and free counts do not carry over from
        // an earlier test. The values below have to be set after it.
        GameData::getInstance(true);
        eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
        PropConfig::getInstance(true)->parseJson(
            R"([{"id": 104, "icon": "prop_bomb", "av1": 50, "av2": 140, "av3": 220},
                {"id": 102, "icon": "prop_lightning", "av1": 0, "av2": 140, "av3": 220}])");
        level_.id = 17;
        GameData::getInstance()->setLevelData(&level_);
        GameData::getInstance()->setCurLevelId(17);
        GameData::getInstance()->setFreePropBombCount(1);
    }
    void TearDown() override {
        GameMgr::destroyInstance();
        host::uninstallDesktopServices();
        // GameData was handed the address of level_, a member of this fixture, so the pointer is
        // cleared before the fixture is destroyed.
        GameData::getInstance()->setLevelData(nullptr);
        EngineFixture::TearDown();
    }
    // Takes the config by value and shortens its delays, so the ad's answer and the ad itself fit
    // into the frames a test steps. A case only has to choose the outcome.
    void install(host::HostConfig c) {
        c.answerDelay = 0.05f;
        c.reward.seconds = 0.5f;
        host::installDesktopServices(c, writablePath());
        // Keeps the first argument, the event's name, of host calls whose method begins with the
        // eight letters "logEvent". Calls without arguments are skipped, so args[0] is always
        // there.
        eng::HostBridge::instance().setCallObserver([this](const eng::HostBridge::Call& call) {
            if (call.method.compare(0, 8, "logEvent") == 0 && !call.args.empty())
                events_.push_back(call.args[0].asString());
        });
        AdsDelegate::getInstance()->loadRewardAds();
        // Gives the ad load time to be answered before a dialog is opened.
        stepFrames(15);
    }
    PropDialog* open(int propId, int gold) {
        // The gold is set before the dialog is built, because the buttons are enabled or greyed
        // for the gold held at that moment.
        GameData::getInstance()->setCurGold(gold);
        PropDialog* d = PropDialog::create(propId);
        GameMgr::getInstance()->showDialog(d);
        stepFrames(30);
        return d;
    }
    eng::Node* tier(PropDialog* d, int i) const {
        return d->getCsbNode()->getSubNode("_root/item_" + std::to_string(i));
    }
    eng::ui::Widget* buy(PropDialog* d, int i) const {
        return dynamic_cast<eng::ui::Widget*>(tier(d, i)->getChildByName("btn_buy"));
    }
    // Returns "?" for a missing or differently typed child, so a comparison fails with a readable
    // value instead of a crash.
    std::string digits(eng::Node* parent, const char* name) const {
        auto* t = dynamic_cast<SpriteText*>(parent->getChildByName(name));
        return t ? t->getString() : "?";
    }
    // The text of the toast on screen, or "".
    std::string toastText() const {
        eng::Node* toast = scene()->getChildByName(kToastNodeName);
        if (!toast) return "";
        for (eng::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) return label->getString();
        return "";
    }
    // Without arguments this asks whether the dialog is still registered. Tests use it after
    // closing, when the pointer from the other open() may no longer be valid.
    bool open() const { return GameMgr::getInstance()->existDialog("PropDialog"); }
    int events(const std::string& name) const {
        int n = 0;
        // The comparison yields 0 or 1, which is added to the count.
        for (const auto& e : events_) n += e == name;
        return n;
    }
    LevelData level_;
    std::vector<std::string> events_;
};

TEST(BoosterBuyDiscount, ReadsAgainstThePacksWorthAtTheUnitPrice) {
    // Five at 50 are worth 250; paying 220 saves 30, which is 12%. Three are worth 150, and saving
    // 10 is 6.67%, shown rounded as 7.
    EXPECT_EQ(PropDialog::discountText(220, 5, 50), "-12%");
    EXPECT_EQ(PropDialog::discountText(140, 3, 50), "-7%");
    EXPECT_EQ(PropDialog::discountText(50, 1, 50), "-0%");
    EXPECT_EQ(PropDialog::discountText(0, 1, 50), "-100%");
    EXPECT_EQ(PropDialog::discountText(220, 5, 0), "-0%");  // no unit price: no division by zero
    EXPECT_EQ(PropDialog::discountText(220, 5, -3), "-0%");
}

TEST_F(BoosterBuy, TiersShowOldPricesAndOnlyWhatTheGoldAffords) {
    install({});
    // 139 is one coin short of the 140 pack, so tiers 0 and 1 must be greyed while the single at
    // 50 stays on sale. Old prices are the pack size times 50: 250, 150, 50, and 50 again for the
    // free one.
    PropDialog* d = open(PropId::kBomb, 139);
    const char* oldPrices[] = {"250", "150", "50", "50"};
    const char* discounts[] = {"-12%", "-7%", "-0%", "-100%"};
    const char* packs[] = {"x5", "x3", "x1", "x1"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tier(d, i)->getTag(), PropDialog::PACK_SIZES[i]);
        EXPECT_EQ(digits(tier(d, i), "old_sale"), oldPrices[i]);
        EXPECT_EQ(digits(tier(d, i), "rebate_odds"), discounts[i]);
        EXPECT_EQ(digits(tier(d, i), "cnt"), packs[i]);
    }
    EXPECT_FALSE(buy(d, 0)->isEnabled());
    EXPECT_FALSE(buy(d, 1)->isEnabled());
    EXPECT_TRUE(buy(d, 2)->isEnabled());
    EXPECT_EQ(dynamic_cast<SpriteText*>(buy(d, 0)->getChildByName("sale"))->getFontName(),
              "res/dialog/prop/img/fnt_gold_gray/");
    EXPECT_EQ(digits(buy(d, 3), "retain"), "1");
    EXPECT_TRUE(tier(d, 3)->isVisible());
}

TEST_F(BoosterBuy, AFivePackPaysFromTheGoldAddsFiveAndCloses) {
    install({});
    PropDialog* d = open(PropId::kBomb, 300);
    d->onBtnClicked(buy(d, 0));
    // 300 less the 220 of the five pack.
    EXPECT_EQ(GameData::getInstance()->getCurGold(), 80);
    EXPECT_EQ(countOf("noti_prop_bomb_add"), 1);
    EXPECT_EQ(events("item_buy_holylight"), 1);
    stepFrames(60);
    EXPECT_FALSE(open());
}

TEST_F(BoosterBuy, APackIsRefusedWhenTheGoldFellAfterOpeningAndOnlyOnePurchaseGoesThrough) {
    install({});
    PropDialog* d = open(PropId::kBomb, 300);
    GameData::getInstance()->setCurGold(100);  // spent elsewhere while the dialog was open
    // This button was enabled when the dialog opened with 300. The refusal therefore has to come
    // from comparing the price of 140 with the gold at the moment of the click.
    d->onBtnClicked(buy(d, 1));
    EXPECT_EQ(GameData::getInstance()->getCurGold(), 100);
    EXPECT_EQ(countOf("noti_prop_bomb_add"), 0);
    EXPECT_TRUE(open());
    // Both buttons are fetched while the dialog is certain to exist. The first purchase may remove
    // it, so d is used again only if GameMgr still knows it. One single leaves 950; a second sale
    // would have left 810.
    eng::ui::Widget* single = buy(d, 2);
    eng::ui::Widget* three = buy(d, 1);
    GameData::getInstance()->setCurGold(1000);
    d->onBtnClicked(single);
    // A second tap before the dialog is gone buys nothing more.
    if (GameMgr::getInstance()->existDialog(d)) d->onBtnClicked(three);
    EXPECT_EQ(GameData::getInstance()->getCurGold(), 950);
    EXPECT_EQ(countOf("noti_prop_bomb_add"), 1);
}

TEST_F(BoosterBuy, ATierTheTablePricesAtNothingIsNeverSold) {
    install({});
    PropDialog* d = open(PropId::kLightning, 0);
    // With no gold, a price of 0 would pass a plain "enough gold" test, so a zero price has to be
    // refused by itself, both in the button's state and in the click. The unit price is 0 too,
    // which is why the five pack shows no discount.
    EXPECT_FALSE(buy(d, 2)->isEnabled());
    d->onBtnClicked(buy(d, 2));
    EXPECT_EQ(countOf("noti_prop_lighting_add"), 0);
    EXPECT_EQ(digits(tier(d, 0), "rebate_odds"), "-0%");
}

// One ad outcome: how the load and the show end, whether consent is missing, and what the player
// must get and read.
struct AdCase {
    const char* name;
    host::HostConfig::Load load;
    host::HostConfig::Show show;
    bool consentMissing;
    bool granted;
    const char* toastKey;  // the text expected in the log of toasts, or "" for none
};

class BoosterBuyAd : public BoosterBuy, public ::testing::WithParamInterface<AdCase> {};

TEST_P(BoosterBuyAd, TheFreeBoosterIsGrantedOnlyForAWatchedAd) {
    const AdCase c = GetParam();
    host::HostConfig config;
    config.reward.load = c.load;
    config.reward.show = c.show;
    // With a failed load, these two settings change the expected toast from "ads_loading_tip" to
    // "ads_loading_tip_cmp".
    if (c.consentMissing) {
        config.country = "de";
        config.adLevel = 1;
    }
    install(config);
    PropDialog* d = open(PropId::kBomb, 0);
    d->onBtnClicked(buy(d, 3));
    std::string toast;
    for (int i = 0; i < 120; ++i) {
        // The first toast seen is kept, since it may be gone before the 120 frames are over.
        // Looking before each step also catches one raised during the click itself.
        if (toast.empty()) toast = toastText();
        step();
    }
    EXPECT_EQ(toast, *c.toastKey ? getLocalString(c.toastKey) : "");
    EXPECT_EQ(countOf("noti_prop_bomb_add"), c.granted ? 1 : 0);
    // A watched ad uses up the single free booster and closes the dialog. Any other outcome leaves
    // the count at 1 and the dialog open.
    EXPECT_EQ(GameData::getInstance()->getFreePropBombCount(), c.granted ? 0 : 1);
    EXPECT_EQ(open(), !c.granted);
    if (!c.granted) {
        // The ad button must accept touches again so the player can retry. It is read only in this
        // branch, because after a grant the dialog is gone.
        EXPECT_TRUE(buy(d, 3)->isTouchEnabled());
    }
}

// The last two rows both fail to load and differ only in consent. Their show result is Finished,
// yet nothing may be granted, since no ad was there to show.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, BoosterBuyAd,
    ::testing::Values(AdCase{"Watched", host::HostConfig::Load::Filled, host::HostConfig::Show::Finished,
                             false, true, ""},
                      AdCase{"Cancelled", host::HostConfig::Load::Filled, host::HostConfig::Show::Cancelled,
                             false, false, "ads_reward_earn_fail"},
                      AdCase{"NotLoaded", host::HostConfig::Load::Failed, host::HostConfig::Show::Finished,
                             false, false, "ads_loading_tip"},
                      AdCase{"NotLoadedWithoutConsent", host::HostConfig::Load::Failed,
                             host::HostConfig::Show::Finished, true, false, "ads_loading_tip_cmp"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(BoosterBuy, TheFreeTierIsGoneOnceTakenInThisLevel) {
    install({});
    // Set after install() but before open(), as the dialog must see the used-up count when it is
    // built.
    GameData::getInstance()->setFreePropBombCount(0);
    PropDialog* d = open(PropId::kBomb, 0);
    EXPECT_FALSE(tier(d, 3)->isVisible());
    EXPECT_FALSE(buy(d, 3)->isEnabled());
}

TEST_F(BoosterBuy, AnAdAnswerAfterTheDialogLeftIsDroppedWithoutTouchingIt) {
    install({});
    PropDialog* d = open(PropId::kBomb, 0);
    d->onBtnClicked(buy(d, 3));
    // The dialog closes while the ad is still running, and the 120 frames let its answer arrive
    // afterwards. No booster is added and the free one stays unused. The test does not use d again
    // after this call.
    d->close();
    stepFrames(120);
    EXPECT_FALSE(open());
    EXPECT_EQ(countOf("noti_prop_bomb_add"), 0);
    EXPECT_EQ(GameData::getInstance()->getFreePropBombCount(), 1);
}

}  // namespace
