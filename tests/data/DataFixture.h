#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/LevelDataMgr.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "tests/support/LocalNoon.h"

// A fresh data folder, resource root and settings store for every test, a fixed clock, and the
// log kept for checking.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string base = std::filesystem::temp_directory_path() / "plombaro-data-XXXXXX";
        dir_ = mkdtemp(base.data());
        ASSERT_FALSE(dir_.empty());
        std::filesystem::create_directories(dir_ + "/res");
        eng::FileUtils::getInstance()->setWritablePath(dir_ + "/data/");
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(dir_ + "/res/");
        eng::HostBridge::instance().clear();
        eng::setLogSink([this](const std::string& line) { log_ += line + "\n"; });
        setGameClock([this] { return now_; });
        reopen();
        LevelConfigMgr::getInstance(true);
        LevelDataMgr::getInstance(true);
        ChallengeConfigMgr::getInstance(true);
    }

    void TearDown() override {
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::HostBridge::instance().clear();
        setGameClock(nullptr);
        eng::setLogSink(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // A new run on the same data folder: the engine store, the settings store and the player's
    // state are all built again.
    void reopen() {
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        GameData::getInstance(true);
    }

    // A new run on an empty data folder.
    void freshDataFolder() {
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir_ + "/data");
        reopen();
    }

    static QZUserDefault* settings() { return QZUserDefault::getInstance(); }
    static eng::UserDefault* engineStore() { return eng::UserDefault::getInstance(); }
    static int writes(const char* key) { return engineStore()->getWriteCount(key); }

    // Writes a resource file under the resource root.
    void putResource(const std::string& relative, const std::string& bytes) {
        auto path = std::filesystem::path(dir_) / "res" / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(eng::FileUtils::getInstance()->writeStringToFile(bytes, path.string()));
    }

    static std::time_t localNoon(int year, int month, int day) {
        return eng_test::localNoon(year, month, day);
    }

    std::string dir_;
    std::string log_;
    std::time_t now_ = localNoon(2026, 3, 14);
};
