#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/Value.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/EngineFixture.h"

// The engine booted headless with a stepped game clock in UTC, a fresh settings store and player
// state, no level table (so the best new level is whatever the stars say), and every analytics
// event sent to the host recorded with its arguments.
class DailyFixture : public eng_test::EngineFixture {
protected:
    // 2026-03-10 12:00:00 UTC, a Tuesday.
    static constexpr std::time_t kNoon = 1773144000;
    static constexpr int kDay = 86400;

    void SetUp() override {
        EngineFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        now_ = kNoon;
        setGameClock([this] { return now_; });
        eng::HostBridge::instance().setCallObserver([this](const eng::HostBridge::Call& call) {
            if (call.method.compare(0, 8, "logEvent") == 0) events_.push_back(call.args);
        });
        reopen();
    }
    void TearDown() override {
        QZUserDefault::destroyInstance();
        eng::HostBridge::instance().clear();
        setGameClock(nullptr);
        EngineFixture::TearDown();
    }

    // A new run on the same saved state.
    void reopen() {
        QZUserDefault::destroyInstance();
        GameData::getInstance(true);
        LevelConfigMgr::getInstance(true);
    }
    // The next level to play becomes `level` (every level before it won with three stars).
    void setBestLevel(int level) {
        auto* data = GameData::getInstance(false);
        for (int id = 1; id < level; ++id) data->setStarNum(id, 3);
    }
    QZUserDefault* store() { return QZUserDefault::getInstance(); }

    // The analytics events of that name, each as its argument list (name first).
    std::vector<eng::ValueVector> eventsNamed(const std::string& name) const {
        std::vector<eng::ValueVector> found;
        for (const auto& args : events_)
            if (!args.empty() && args[0].asString() == name) found.push_back(args);
        return found;
    }
    // The integer parameter `key` of an event's argument list (key/value pairs after the name).
    static int param(const eng::ValueVector& args, const std::string& key) {
        for (size_t i = 1; i + 1 < args.size(); i += 2)
            if (args[i].asString() == key) return args[i + 1].asInt();
        return -1;
    }
    void clearEvents() { events_.clear(); }

    std::time_t now_ = kNoon;

private:
    std::vector<eng::ValueVector> events_;
};
