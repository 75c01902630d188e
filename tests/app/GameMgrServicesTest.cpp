/*
 * Exercises the game manager's services around the play itself: ad loading by level, unloading a
 * dialog kind's sheet, and the two loading overlays. Ad requests are observed through a host
 * bridge whose answers the tests supply, and the sheet through a real copy on the search path. The
 * fixture drops the AdManager instance before and after each test, because load requests made once
 * per instance would otherwise depend on the test that ran before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "AppFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "sdk/AdManager.h"
#include "sdk/HostClasses.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/DialogResMgr.h"

namespace {

class GameMgrServicesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AdManager::destroyInstance();
        loadCommonSheet();
        mgr();
    }
    void TearDown() override {
        AdManager::destroyInstance();
        AppFixture::TearDown();
    }
    void hostAds(bool initialised, int bannerLevel, int fullLevel) {
        auto& bridge = eng::HostBridge::instance();
        // The signature strings are in JNI form: "()Z" takes nothing and returns a boolean, and
        // the one below takes a string and returns an int. The lambdas capture by value because
        // they stay registered after hostAds() has returned.
        bridge.registerMethod(host_class::kAdSdk, "hasInitedAds", "()Z",
                              [initialised](const eng::ValueVector&) { return eng::Value(initialised); });
        bridge.registerMethod(
            host_class::kUtils, "getRemoteInteger", "(Ljava/lang/String;)I",
            [bannerLevel, fullLevel](const eng::ValueVector& args) {
                // Any key other than the banner's gets the interstitial level, so a further remote
                // integer read during a test would receive it too.
                return eng::Value(args[0].asString() == "AD_banner_showlevel" ? bannerLevel : fullLevel);
            });
    }
    struct Loads {
        int banner, full, reward;
        bool operator==(const Loads& o) const {
            return banner == o.banner && full == o.full && reward == o.reward;
        }
    };
    Loads loads() const {
        // The braces fill the fields in declaration order, so the three calls must stay in the
        // order banner, full, reward.
        return {methodCount("loadBannerAd"), methodCount("loadFullAd"), methodCount("loadRewardAd")};
    }
};

struct AdsCase {
    bool initialised;
    int bannerLevel, fullLevel;
    std::vector<int> levels;
    int banner, full, reward;
};
class LoadAdsTest : public GameMgrServicesTest, public ::testing::WithParamInterface<AdsCase> {};

TEST_P(LoadAdsTest, BannerAndInterstitialOncePastTheirLevelRewardedEveryTime) {
    const AdsCase& c = GetParam();
    hostAds(c.initialised, c.bannerLevel, c.fullLevel);
    // The levels go through one manager in turn, so the totals show which loads repeat. With both
    // remote levels at 0, level 3 asks for the rewarded ad alone, and levels 4, 5 and 9 give one
    // banner, one interstitial and three rewarded loads. Before the ads are initialised nothing is
    // requested.
    for (int level : c.levels) mgr()->load_ads(level);
    const Loads got = loads();
    EXPECT_EQ(got.banner, c.banner);
    EXPECT_EQ(got.full, c.full);
    EXPECT_EQ(got.reward, c.reward);
}

INSTANTIATE_TEST_SUITE_P(Levels, LoadAdsTest,
                         ::testing::Values(AdsCase{true, 0, 0, {3}, 0, 0, 1},
                                           AdsCase{true, 0, 0, {3, 4}, 1, 1, 2},
                                           AdsCase{true, 0, 0, {4, 5, 9}, 1, 1, 3},
                                           AdsCase{true, 5, 2, {3, 6}, 1, 1, 2},
                                           AdsCase{false, 0, 0, {9}, 0, 0, 0}));

// A dialog of a kind whose sheet is unloaded after it closes.
class KindDialog : public BaseDialog {
public:
    static KindDialog* make(const std::string& name, GameDialogType type) {
        auto* d = new KindDialog();
        // The name and kind are set before init() and before the dialog is shown. Two dialogs may
        // differ in name and share a kind, as the settings and pause ones do below.
        d->setClassName(name);
        d->setDialogType(type);
        d->init();
        d->autorelease();
        return d;
    }
};

// Kind 6's sheet "res/home/plist/setting", made from a copy of a language sheet in a folder on
// the search path, so the real unload of the kind can be watched.
class KindUnloadTest : public GameMgrServicesTest {
protected:
    void SetUp() override {
        GameMgrServicesTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path from = fs::path(PLOMBARO_ASSET_ROOT) / "720p/res/common/plist/lan";
        const fs::path to = fs::path(writablePath()) / "sheets/res/home/plist";
        fs::create_directories(to);
        fs::copy_file(from / "french.plist", to / "setting.plist");
        fs::copy_file(from / "french.png", to / "setting.png");
        // In front of the asset tree, which has a sheet of that name of its own.
        eng::FileUtils::getInstance()->addSearchPath(writablePath() + "sheets/", true);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/setting.plist");
        // Without this check the final "not loaded" expectation could pass on a sheet that never
        // loaded.
        ASSERT_TRUE(loaded());
    }
    bool loaded() const {
        // Looks up a frame by the name written inside the plist, which the renaming of the file to
        // setting.plist leaves unchanged.
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            "res/common/img/lan/french/yes.png");
    }
};

TEST_F(KindUnloadTest, TheSheetGoesJustAfterTheLastDialogOfItsKind) {
    EXPECT_TRUE(DialogResMgr::getInstance()->resourcesOf(GAME_DIALOG_NEXT_LEVEL)->empty());
    auto* set = KindDialog::make("SetDialog", GAME_DIALOG_SETTING);
    auto* pause = KindDialog::make("PauseDialog", GAME_DIALOG_SETTING);
    auto* start = KindDialog::make("NextLevelDialog", GAME_DIALOG_NEXT_LEVEL);
    mgr()->showDialog(set);
    mgr()->showDialog(pause);
    mgr()->showDialog(start);
    // The release callback marks a dialog whose kind has resources to unload; the next-level kind
    // has an empty list and so gets none.
    EXPECT_TRUE(static_cast<bool>(set->getReleaseCallBack()));
    EXPECT_FALSE(static_cast<bool>(start->getReleaseCallBack()));
    mgr()->closeDialog(start, nullptr);
    mgr()->closeDialog(pause, nullptr);
    // Three frames are 0.05 s, well past the 0.01 s unload delay, so a sheet still present was
    // kept on purpose and not merely waiting.
    stepFrames(3);
    // Settings is still open: its sibling's unload keeps the sheet it shows.
    EXPECT_TRUE(loaded());
    mgr()->closeDialog(set, nullptr);
    step(0.005f);  // destroyed at the end of this frame; the unload waits 0.01 s
    EXPECT_TRUE(loaded());
    // Two more frames add 0.033 s and carry the clock past the 0.01 s wait.
    stepFrames(2);
    EXPECT_FALSE(loaded());
}

struct TipCase {
    // The tip does not follow one ratio: from 1560 to 1440 it moves 36 for 120 of height (0.3),
    // from 1440 to 1280 it moves 40 for 160 (0.25). A change to the placement has to be checked
    // against all three rows.
    float winHeight;
    float y;
};
class LoadingTipTest : public GameMgrServicesTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(LoadingTipTest, TheTipBubbleSitsByTheWindowHeight) {
    // The window height has to be in place before the overlay is shown, as the tip is placed from
    // it.
    eng::Director::getInstance()->setDesignResolutionSize(720.f, GetParam().winHeight,
                                                          eng::ResolutionPolicy::SHOW_ALL);
    mgr()->showLoading(true, "Please wait");
    eng::Node* overlay = gameScene()->getChildByName("lading_icon");
    ASSERT_NE(overlay, nullptr);
    eng::Label* label = nullptr;
    eng::Scale9Sprite* bubble = nullptr;
    // Keeps the first label and the first scale-9 sprite among the children, so another one added
    // ahead of them to the overlay would be measured instead.
    for (eng::Node* child : overlay->getChildren()) {
        if (!label) label = dynamic_cast<eng::Label*>(child);
        if (!bubble) bubble = dynamic_cast<eng::Scale9Sprite*>(child);
    }
    ASSERT_NE(label, nullptr);
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(label->getPosition().y, GetParam().y);
    EXPECT_FLOAT_EQ(bubble->getContentSize().width, label->getContentSize().width + 60.f);
    EXPECT_FLOAT_EQ(bubble->getContentSize().height, label->getContentSize().height + 30.f);
    mgr()->showLoading(false, "");
    // No frame is stepped in between: hiding removes the overlay from the scene at once.
    EXPECT_EQ(gameScene()->getChildByName("lading_icon"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Heights, LoadingTipTest,
                         ::testing::Values(TipCase{1560.f, -466.f}, TipCase{1440.f, -430.f},
                                           TipCase{1280.f, -390.f}));

TEST_F(GameMgrServicesTest, TheConnectingOverlaysCancelShowsAfterFiveSeconds) {
    int cancelled = 0;
    mgr()->showLoading2(true, [&cancelled] { ++cancelled; });
    auto* overlay = dynamic_cast<CsbNode*>(gameScene()->getChildByName("lading_icon"));
    ASSERT_NE(overlay, nullptr);
    eng::Node* cancel = overlay->getSubNode("btnCancel");
    ASSERT_NE(cancel, nullptr);
    // 290 frames are 4.83 s and the next 30 reach 5.33 s, so the two checks bracket the five
    // seconds.
    stepFrames(290);
    EXPECT_FALSE(cancel->isVisible());
    stepFrames(30);
    EXPECT_TRUE(cancel->isVisible());
    // Calls the click handler directly, without a touch, to show that it reaches the callback
    // given to showLoading2().
    overlay->clickCallback(nullptr);
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
