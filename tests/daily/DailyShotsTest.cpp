#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DailyAppFixture.h"
#include "data/LevelConfigMgr.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "feature/dailybonus/DailyRewardConfig.h"
#include "feature/dailybonus/DailybonusDialog.h"
#include "feature/dailybonus/HomeBonusIcon.h"
#include "feature/dailytasks/DailyTasksDialog.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/dailytasks/DailyTasksUI.h"
#include "feature/streak/StreakBarUI.h"
#include "feature/streak/StreakBtnUI.h"
#include "feature/streak/StreakConfig.h"
#include "feature/streak/StreakDialog.h"
#include "feature/streak/StreakHelpDialog.h"
#include "tests/support/GlSurface.h"
#include "ui/base/CsbNode.h"
#include "utils/MultiLanguageManager.h"

namespace {

// The daily loop's dialogs drawn over the home background on a real GL surface; each picture is
// left in the test output to be looked at, and a few pixels are checked.
class DailyShots : public DailyAppFixture {
protected:
    void SetUp() override {
        // The surface first: the sheets the fixture loads must become textures on it.
        const bool surface = eng_test::openGlSurface();
        if (surface) user_ = std::make_unique<eng_test::GlSurfaceUser>();
        DailyAppFixture::SetUp();
        if (!surface) ENG_TEST_REQUIRE_GL_SURFACE();
        eng_test::drawScenesOnSurface();
        if (eng::Sprite* bg = eng::Sprite::create("res/common/img/gamebg1.jpg")) {
            bg->setPosition(360.f, 640.f);
            gameScene()->addChild(bg, -100);
        }
        eng::MissRecorder::getInstance()->clear();
    }
    void TearDown() override {
        MultiLanguageManager::getInstance()->loadLanguage(LANGUAGE_ENGLISH, false);
        DailyAppFixture::TearDown();
        user_.reset();
    }
    // The interface in another language: its texts and its sheet of language pictures.
    static void useLanguage(LanguageType code) {
        MultiLanguageManager* languages = MultiLanguageManager::getInstance();
        if (languages->getDisplayNameList().empty()) languages->init("db/language_support.json");
        languages->loadLanguage(code, false);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "res/common/plist/lan/" + MultiLanguageManager::toString(code) + ".plist");
    }
    // Saves the screen as build/test-output/<name>.png and answers the pixels, top row first.
    std::vector<uint8_t> shoot(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + name + ".png";
        EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
        return rgba;
    }
    // The pixel at a design point measured from the screen's centre.
    static const uint8_t* at(const std::vector<uint8_t>& rgba, float x, float y) {
        return &rgba[(size_t(640.f - y) * 720 + size_t(360.f + x)) * 4];
    }
    std::string misses() const {
        std::string text;
        for (const auto& m : eng::MissRecorder::getInstance()->getMisses())
            text += m.what + " (" + m.where + "); ";
        return text;
    }

private:
    std::unique_ptr<eng_test::GlSurfaceUser> user_;
};

TEST_F(DailyShots, StreakDialogAtThree) {
    auto* store = QZUserDefault::getInstance();
    store->setIntegerForKey("TAG_StreakWinCnt", 3);
    store->setIntegerForKey("StreakDisplayCnt", 2);
    store->setIntegerForKey("TAG_StreakWaitTime", static_cast<int>(now_) + 1500);
    StreakConfig::getIntance(true);
    mgr()->showDialog(StreakDialog::create());
    run(3.f);
    const auto rgba = shoot("streak_dialog");
    // The third step is lit (gold), the fourth still grey, the bar orange at its left.
    const uint8_t* lit = at(rgba, -100.f, 168.f - 2 * 116.f);
    const uint8_t* dim = at(rgba, -100.f, 168.f - 3 * 116.f);
    EXPECT_GT(lit[0], lit[2] + 60) << "lit step";
    EXPECT_LT(std::abs(int(dim[0]) - int(dim[2])), 50) << "grey step";
    EXPECT_EQ(misses(), "");
}

TEST_F(DailyShots, StreakHelpAndTheStreakStripAndButton) {
    auto* store = QZUserDefault::getInstance();
    store->setIntegerForKey("TAG_StreakWinCnt", 4);
    store->setIntegerForKey("TAG_StreakWaitTime", static_cast<int>(now_) + 700);
    StreakConfig::getIntance(true);
    StreakBtnUI* button = StreakBtnUI::create();
    button->setPosition(100.f, 1120.f);
    gameScene()->addChild(button);
    StreakBarUI* strip = StreakBarUI::create();
    strip->setPosition(360.f, 200.f);
    gameScene()->addChild(strip);
    mgr()->showDialog(StreakHelpDialog::create());
    run(1.f);
    const auto rgba = shoot("streak_help_strip_button");
    EXPECT_EQ(button->getClockText(), "11:40");
    EXPECT_EQ(misses(), "");
}

TEST_F(DailyShots, DailyBonusOnDayThree) {
    DailyRewardConfig::getInstance(true)->load(nullptr);
    auto* data = GameData::getInstance(false);
    data->setLastDailyBonusYDay(localDayNumber() - 1);
    data->setDailyBonus(2);
    HomeBonusIcon* icon = HomeBonusIcon::create();
    icon->setPosition(40.f, 40.f);
    gameScene()->addChild(icon);
    mgr()->showDialog(DailybonusDialog::create());
    run(1.5f);
    const auto rgba = shoot("daily_bonus_dialog");
    // Day 1 is stamped (its mask darkens the tile), day 3 glows gold, day 4 waits on white.
    const uint8_t* today = at(rgba, 186.f + 60.f, 262.f - 70.f);
    const uint8_t* later = at(rgba, -186.f - 65.f, 50.f);
    EXPECT_GT(today[0], today[2] + 60) << "today";
    EXPECT_GT(later[2], 200) << "a later day";
    EXPECT_EQ(misses(), "");
}

// Today's bonus taken: the dialog says to come back tomorrow, within the dialog in every language.
TEST_F(DailyShots, DailyBonusClaimedToday) {
    for (LanguageType code : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
        useLanguage(code);
        DailyRewardConfig::getInstance(true)->load(nullptr);
        auto* data = GameData::getInstance(false);
        data->setLastDailyBonusYDay(localDayNumber());
        data->setDailyBonus(3);
        DailybonusDialog* dialog = DailybonusDialog::create();
        mgr()->showDialog(dialog);
        run(1.5f);
        const std::string lang = MultiLanguageManager::toString(code);
        shoot("daily_bonus_claimed_" + lang);
        auto* tip = dynamic_cast<eng::ui::Text*>(dialog->getCsbNode()->getSubNode("root/tip"));
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->isVisible()) << lang;
        EXPECT_LE(tip->getLabelRenderer()->getTextSize().width, tip->getTextAreaSize().width + 0.5f) << lang;
        mgr()->closeAllDialogs();
        run(0.5f);
    }
    EXPECT_EQ(misses(), "");
}

TEST_F(DailyShots, DailyTasksWithTwoClaimedAndOneToClaim) {
    setBestLevel(20);
    DailyTasksMgr* tasks = DailyTasksMgr::getInstance(true);
    tasks->loadLocalConfigs(nullptr);
    tasks->mDailyClearAllCnt = 80;
    tasks->mDailyClearRedCnt = 20;
    tasks->mDailyDropAllCnt = 15;
    tasks->mDailyBounceCnt = 2;
    tasks->saveDailyRecords();
    const auto list = tasks->getCurTaskConfigs();
    tasks->earnRewardsFinished(list[0]);
    tasks->earnRewardsFinished(list[1]);
    DailyTasksUI* button = DailyTasksUI::create();
    button->setPosition(40.f, 40.f);
    gameScene()->addChild(button);
    mgr()->showDialog(DailyTasksDialog::create());
    run(1.f);
    const auto rgba = shoot("daily_tasks_dialog");
    // The bar is green up to 40 %, and the claimable task sits first with its green claim button.
    const uint8_t* bar = at(rgba, -20.f - 240.f + 60.f, 330.f);
    EXPECT_GT(bar[1], bar[0] + 40) << "bar";
    EXPECT_EQ(misses(), "");
}

// The French task texts are longer: each keeps to its place left of its reward.
TEST_F(DailyShots, DailyTasksInFrench) {
    useLanguage(LANGUAGE_FRENCH);
    setBestLevel(20);
    DailyTasksMgr* tasks = DailyTasksMgr::getInstance(true);
    tasks->loadLocalConfigs(nullptr);
    tasks->mDailyClearAllCnt = 30;
    tasks->saveDailyRecords();
    DailyTasksDialog* dialog = DailyTasksDialog::create();
    mgr()->showDialog(dialog);
    run(1.f);
    shoot("daily_tasks_french");
    // Every task text keeps to its box, left of its reward.
    int tips = 0;
    std::vector<eng::Node*> todo{dialog};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        for (eng::Node* c : n->getChildren()) todo.push_back(c);
        auto* tip = dynamic_cast<eng::ui::Text*>(n);
        if (!tip || tip->getName() != "tip" || tip->getString().empty()) continue;
        ++tips;
        EXPECT_LE(tip->getLabelRenderer()->getTextSize().width, tip->getTextAreaSize().width + 0.5f)
            << tip->getString();
    }
    EXPECT_GE(tips, 3);
    EXPECT_EQ(misses(), "");
}

}  // namespace
