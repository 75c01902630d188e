#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "data/QZUserDefault.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdsDelegate.h"
#include "tests/support/GlSurface.h"
#include "ui/base/CsbNode.h"
#include "ui/base/TipsDialog.h"
#include "ui/dialog/LangaugeDialog.h"
#include "ui/dialog/RateDialog.h"
#include "ui/dialog/SetDialog.h"
#include "ui/dialog/SyncDataDialog.h"
#include "ui/home/HomeButtomView.h"
#include "ui/home/HomeTopView.h"

namespace {

// The home screen and its dialogs really drawn, each picture left in the test output to be looked
// at; each must draw without a missing node, frame or file.
class HomeShots : public HomeFixture {
protected:
    void SetUp() override {
        // The surface first: every texture the fixture loads must be made on it.
        surface_ = eng_test::openGlSurface();
        HomeFixture::SetUp();
        if (!surface_) ENG_TEST_NO_GL_SURFACE();
        auto* director = eng::Director::getInstance();
        // Only the frames that are shot are drawn: software GL is slow.
        director->setSceneRenderer([this, director](eng::Scene* s) {
            if (!draw_) return;
            const eng::Size frame = director->getFrameSize();
            eng::Renderer::getInstance()->setScreen(int(frame.width), int(frame.height),
                                                    director->getViewportRect(), director->getWinSize());
            eng::Renderer::getInstance()->drawScene(s);
        });
        for (const char* sheet : {"res/home/plist/setting.plist", "res/home/plist/rate.plist",
                                  "res/dialog/SyncData/plist/SyncData.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        eng::MissRecorder::getInstance()->clear();
    }
    void shoot(const std::string& name) {
        draw_ = true;
        step();
        draw_ = false;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + name + ".png";
        EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
    }
    // The dialog's title stands on the red ribbon: just left of the title's picture the ribbon shows.
    void expectTitleOnRibbon(BaseDialog* dialog, const char* titlePath) {
        eng::Node* title = dialog->getCsbNode()->getSubNode(titlePath);
        ASSERT_NE(title, nullptr) << dialog->getClassName();
        const eng::Vec2 at =
            title->convertToWorldSpace(eng::Vec2(0.f, title->getContentSize().height / 2.f)) -
            eng::Vec2(20.f, 0.f);
        draw_ = true;
        step();
        draw_ = false;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        const int x = static_cast<int>(at.x * w / win.width),
                  y = static_cast<int>((win.height - at.y) * h / win.height);
        ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << dialog->getClassName();
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        EXPECT_TRUE(p[0] > 150 && p[1] < 100 && p[2] < 100)
            << dialog->getClassName() << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    void showAndShoot(BaseDialog* dialog, const std::string& name) {
        ASSERT_NE(dialog, nullptr);
        mgr()->showDialog(dialog);
        stepFrames(40);
        shoot(name);
    }
    eng_test::GlSurfaceUser user_;
    bool draw_ = false;
    bool surface_ = false;
};

TEST_F(HomeShots, TheMapAndTheHomeDialogs) {
    setLevels(200);
    won("332133233");
    HomeView* home = openHome();
    stepFrames(120);
    shoot("home_map_start");
    home->getMapView()->getScrollView()->jumpToPercentVertical(85.f);
    stepFrames(30);
    shoot("home_map_scrolled");
    mgr()->closeAllDialogs();  // what the map offered on arrival
    stepFrames(40);
    home->getMapView()->getScrollView()->jumpToPercentVertical(0.f);
    stepFrames(30);
    shoot("home_map_top");
    mgr()->closeAllDialogs();
    SetDialog* settings = SetDialog::create();
    showAndShoot(settings, "home_settings");
    expectTitleOnRibbon(settings, "base/title");
    mgr()->closeAllDialogs();
    LangaugeDialog* language = LangaugeDialog::create();
    showAndShoot(language, "home_language");
    expectTitleOnRibbon(language, "base/title");
    mgr()->closeAllDialogs();
    RateDialog* rate = RateDialog::create();
    showAndShoot(rate, "home_rate");
    rate->onClickStar(rate->getStarBoxes()[3]);
    stepFrames(2);
    shoot("home_rate_four_stars");
    rate->onClickRate1(nullptr);
    stepFrames(2);
    shoot("home_rate_feedback");
    mgr()->closeAllDialogs();
    SyncDataDialog* cloud = SyncDataDialog::create();
    showAndShoot(cloud, "home_cloud_save");
    expectTitleOnRibbon(cloud, "base/title");
    mgr()->closeAllDialogs();
    TipsDialog* tips = TipsDialog::create("label_tips_title", "savedata_tip_logout", nullptr, nullptr);
    showAndShoot(tips, "home_tips");
    expectTitleOnRibbon(tips, "root/title");
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
    for (const auto& m : eng::MissRecorder::getInstance()->getMisses())
        ADD_FAILURE() << m.what << " (" << m.where << ")";
}

// The lowest point, in world space, that anything visible under `node` draws.
float lowestDrawnY(eng::Node* node) {
    float lowest = 1e9f;
    if (!node->isVisible()) return lowest;
    const eng::Size size = node->getContentSize();
    if (size.width > 0.f && size.height > 0.f && dynamic_cast<eng::Sprite*>(node))
        for (float x : {0.f, size.width})
            lowest = std::min(lowest, node->convertToWorldSpace(eng::Vec2(x, 0.f)).y);
    for (eng::Node* child : node->getChildren()) lowest = std::min(lowest, lowestDrawnY(child));
    return lowest;
}

// After a level, with a banner loaded, the whole bottom bar (Settings and Play included) stands on
// the banner's top edge: no tap meant for the bar lands on the ad.
TEST_F(HomeShots, AfterALevelTheBottomBarStandsWhollyAboveTheBanner) {
    host::HostConfig host;
    host.answerDelay = 0.05f;
    host::installDesktopServices(host, writablePath());
    setLevels(60);
    won("3323");
    AdsDelegate::getInstance()->initAds(nullptr);
    AdsDelegate::getInstance()->loadBannerAds();
    AdsDelegate::getInstance()->showBannerAds(true);
    stepFrames(30);
    ASSERT_TRUE(AdsDelegate::getInstance()->isBannerAdsLoaded());
    HomeView* home = openHome();
    stepFrames(150);
    mgr()->closeAllDialogs();
    stepFrames(40);
    const float bannerTop = mgr()->getBannerHeight();
    EXPECT_GT(bannerTop, 50.f);
    eng::Node* bar = home->getHomeButtomView();
    EXPECT_GE(lowestDrawnY(bar), bannerTop - 0.5f);
    shoot("home_after_level_banner");
    host::uninstallDesktopServices();
}

// The first button of a feature button's layout: what the finger hits.
eng::ui::Widget* buttonIn(eng::Node* node) {
    if (auto* button = dynamic_cast<eng::ui::Button*>(node)) return button;
    for (eng::Node* child : node->getChildren())
        if (eng::ui::Widget* found = buttonIn(child)) return found;
    return nullptr;
}

// The home screen at the best levels where the feature buttons arrive, and each button tapped by a
// finger: every one but the free coins opens its dialog, and the free coins fly to the gold.
TEST_F(HomeShots, TheFeatureButtonsAndTheDialogsTheyOpen) {
    host::HostConfig host;
    host.answerDelay = 0.05f;
    host.reward.seconds = 0.5f;
    host::installDesktopServices(host, writablePath());
    setLevels(60);
    now_ = kDecemberNoon;
    for (int won : {0, 14}) {
        HomeFixture::won(std::string(won, '3'));
        HomeView* home = openHome();
        stepFrames(150);
        mgr()->closeAllDialogs();
        stepFrames(40);
        shoot("home_level_" + std::to_string(won + 1));
        home->removeFromParent();
        step();
    }
    HomeFixture::won(std::string(34, '3'));
    HomeView* home = openHome();
    stepFrames(150);
    mgr()->closeAllDialogs();  // what the map offered on arrival
    stepFrames(40);
    shoot("home_level_35");
    AdsDelegate::getInstance()->initAds(nullptr);
    AdsDelegate::getInstance()->loadRewardAds();
    stepFrames(30);
    HomeTopView* top = home->getHomeTopView();
    std::vector<eng::Node*> buttons = top->getLeftColumn();
    buttons.insert(buttons.end(), top->getRightColumn().begin(), top->getRightColumn().end());
    ASSERT_EQ(buttons.size(), 9u);
    for (eng::Node* button : buttons) {
        const std::string name = dynamic_cast<BaseView*>(button)->getClassName();
        eng::ui::Widget* hit = buttonIn(button);
        ASSERT_NE(hit, nullptr) << name;
        const eng::Size size = hit->getContentSize();
        const eng::Vec2 at = hit->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
        const int gold = GameData::getInstance(false)->getCurGold();
        touchDown(1, at);
        step();
        touchUp(1, at);
        stepFrames(90);
        if (name == "EarnGoldUI") {
            stepFrames(60);  // the ad, then the coins
            EXPECT_EQ(GameData::getInstance(false)->getCurGold(), gold + 100);
            shoot("home_button_" + name);
            stepFrames(180);
            continue;
        }
        ASSERT_FALSE(mgr()->getDialogStack().empty()) << name << " opened nothing";
        shoot("home_button_" + name);
        mgr()->closeAllDialogs();
        stepFrames(60);
    }
    for (const auto& m : eng::MissRecorder::getInstance()->getMisses())
        ADD_FAILURE() << m.what << " (" << m.where << ")";
    host::uninstallDesktopServices();
}

}  // namespace
