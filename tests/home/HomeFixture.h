#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "data/LevelConfigMgr.h"
#include "data/LocalDay.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/dailybonus/DailyRewardConfig.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/shop/ShopConfigMgr.h"
#include "feature/spin/SpinConfigMgr.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "feature/streak/StreakConfig.h"
#include "tests/app/AppFixture.h"
#include "ui/home/HomeView.h"
#include "ui/home/MapView.h"

// The app fixture with the home screen's sheets loaded, a level table of a chosen length and a
// saved star list, as a returning player has them; the game clock stands still in UTC on a day
// outside the Christmas season, and the feature managers are read afresh when the home opens.
class HomeFixture : public AppFixture {
protected:
    static constexpr std::time_t kMarchNoon = 1773144000;     // 2026-03-10 12:00:00 UTC
    static constexpr std::time_t kDecemberNoon = 1797768000;  // 2026-12-20 12:00:00 UTC

    void SetUp() override {
        AppFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        now_ = kMarchNoon;
        setGameClock([this] { return now_; });
        // As in the headless game: pictures loaded in the background decode at the next frame.
        eng::TextureCache::getInstance()->setSteppedDecode(true);
        MultiLanguageManager::getInstance()->init("db/language_support.json");
        MultiLanguageManager::getInstance()->loadLanguage(LANGUAGE_ENGLISH, false);
        for (const char* sheet : {"res/common/plist/common.plist", "res/home/plist/home.plist",
                                  "res/common/plist/lan/english.plist", "res/common/plist/language.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        setLevels(10);
    }
    void TearDown() override {
        mgr()->closeAllDialogs();
        step();
        LevelConfigMgr::getInstance(true);
        setGameClock(nullptr);
        AppFixture::TearDown();
    }

    static void setLevels(int count) {
        std::string text = "[";
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
        LevelConfigMgr::getInstance(true)->initWithData(text + "]");
    }
    // The saved stars of the levels won, one digit per level; the state is read afresh.
    static GameData* won(const std::string& stars) {
        QZUserDefault::getInstance()->setStringForKey("level_finish_state", stars);
        QZUserDefault::getInstance()->setIntegerForKey("max_pass_lv", static_cast<int>(stars.size()));
        return GameData::getInstance(true);
    }
    // The star chest's dialog was offered on an earlier visit, so an earnable chest asks for nothing.
    static void chestOffered() { QZUserDefault::getInstance()->setBoolForKey("mUnlockStarBoxState", true); }
    // The feature managers as the launch's configuration steps leave them, over the saved state now.
    static void loadFeatures() {
        StarBoxDataMgr::getInstance(true)->init(nullptr);
        ChallengeConfigMgr::getInstance(true)->init(nullptr);
        ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
        DailyRewardConfig::getInstance(true)->load(nullptr);
        DailyTasksMgr::getInstance(true)->loadLocalConfigs(nullptr);
        ShopConfigMgr::getInstance(true)->init(nullptr);
        SpinConfigMgr::getInstance(true)->init(nullptr);
        StreakConfig::getIntance(true);
    }
    HomeView* openHome() {
        loadFeatures();
        HomeView* home = HomeView::create();
        mgr()->getHomeRootNode()->addChild(home);
        return home;
    }

    static bool showsFrame(eng::Sprite* sprite, const std::string& name) {
        eng::SpriteFrame* want = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        eng::SpriteFrame* has = sprite ? sprite->getSpriteFrame() : nullptr;
        return want && has && has->getTexture() == want->getTexture() &&
               has->getRect().equals(want->getRect());
    }
    static eng::ui::Button* buttonOf(eng::Node* level) {
        return level ? dynamic_cast<eng::ui::Button*>(level->getChildByName("btn")) : nullptr;
    }
    static eng::Sprite* starOf(eng::Node* level, int k) {
        eng::Node* b = buttonOf(level);
        return b ? dynamic_cast<eng::Sprite*>(b->getChildByName("star_" + std::to_string(k))) : nullptr;
    }
    // The first node of the tree under `from` (itself included) with the tag, depth first.
    static eng::Node* byTag(eng::Node* from, int tag) {
        if (!from) return nullptr;
        if (from->getTag() == tag) return from;
        for (eng::Node* child : from->getChildren())
            if (eng::Node* found = byTag(child, tag)) return found;
        return nullptr;
    }
    static int countNodes(eng::Node* node) {
        int n = 1;
        for (eng::Node* child : node->getChildren()) n += countNodes(child);
        return n;
    }

    std::time_t now_ = kMarchNoon;
};
