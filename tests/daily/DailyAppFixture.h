#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "AppFixture.h"
#include "data/LevelConfigMgr.h"
#include "data/LocalDay.h"
#include "engine/scene/SpriteFrameCache.h"

// The game's services over the engine fixture (AppFixture), with a stepped game clock in UTC, the
// English texts and the common and English language sheets loaded as at launch, and no level table, so the
// best new level is whatever the stars say.
class DailyAppFixture : public AppFixture {
protected:
    static constexpr std::time_t kNoon = 1773144000;  // 2026-03-10 12:00:00 UTC
    static constexpr int kDay = 86400;

    void SetUp() override {
        AppFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        now_ = kNoon;
        setGameClock([this] { return now_; });
        LevelConfigMgr::getInstance(true);
        loadCommonSheet();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/lan/english.plist");
        MultiLanguageManager::getInstance()->loadLanguage(static_cast<LanguageType>(0), false);
        mgr()->getScene();
    }
    void TearDown() override {
        mgr()->closeAllDialogs();
        stepFrames(2);
        setGameClock(nullptr);
        AppFixture::TearDown();
    }
    void setBestLevel(int level) {
        auto* data = GameData::getInstance(false);
        for (int id = 1; id < level; ++id) data->setStarNum(id, 3);
    }
    // Runs the game for the seconds given, a frame of 1/60 s at a time, the game clock with it.
    void run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            step();
            if (++frames_ % 60 == 0) ++now_;
        }
    }

    std::time_t now_ = kNoon;

private:
    long frames_ = 0;
};
