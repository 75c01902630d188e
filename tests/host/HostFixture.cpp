/*
 * Puts the desktop host, the bridges and the stores into a known state before a test and takes
 * them down again after it. SetUp sets the game clock, recreates the stores and bridges and
 * installs the host last, keeping its address in services_. A test then moves time with advance
 * and reads the analytics file back with events. Both config and events go through services_, so
 * they work only between SetUp and TearDown.
 */
#include "HostFixture.h"

#include <rapidjson/document.h>

#include <fstream>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "host/services/AnalyticsLog.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdManager.h"
#include "sdk/AdsDelegate.h"
#include "sdk/GDPRChecker.h"
#include "sdk/GDPRSdk.h"
#include "sdk/JavaCallFuncMgr.h"
#include "sdk/LoginSdk.h"

namespace {
// GDPRSdk and LoginSdk keep their instances and lose just what is pending; the other four are
// destroyed. A callback left over from one test could otherwise run in the next, when the objects
// it captured are gone.
void forgetBridges() {
    AdsDelegate::destroyInstance();
    AdManager::destroyInstance();
    JavaCallFuncMgr::destroyInstance();
    GDPRChecker::destroyInstance();
    GDPRSdk::getInstance()->cancelPending();
    LoginSdk::getInstance()->cancelPendingLogin();
}
}  // namespace

host::HostConfig HostFixture::defaultConfig() {
    host::HostConfig c;
    c.answerDelay = 0.1f;
    c.reward.seconds = 1.f;
    c.interstitial.seconds = 1.f;
    return c;
}

void HostFixture::SetUp() {
    EngineFixture::SetUp();
    setGameClock([this] { return clockNow(); });
    QZUserDefault::destroyInstance();
    GameData::getInstance(true);
    forgetBridges();
    installHost(defaultConfig());
}

void HostFixture::TearDown() {
    host::uninstallDesktopServices();
    services_ = nullptr;
    forgetBridges();
    QZUserDefault::destroyInstance();
    // The clock lambda captured this fixture, so it has to go before the fixture is destroyed.
    setGameClock(nullptr);
    EngineFixture::TearDown();
}

void HostFixture::installHost(const host::HostConfig& config) {
    services_ = &host::installDesktopServices(config, writablePath());
}

host::HostConfig& HostFixture::config() {
    return services_->config();
}

// Rounds to the nearest tick: 0.2 s gives 20 steps, and less than 0.005 s gives none.
void HostFixture::advance(float seconds) {
    // Whole ticks, so the clock the game reads and the frame time agree.
    int ticks = static_cast<int>(seconds / kTick + 0.5f);
    for (int i = 0; i < ticks; ++i) {
        // The time moves before the step, so code run inside a frame already sees that frame's
        // time.
        elapsed_ += kTick;
        step(kTick);
    }
}

std::vector<HostFixture::Event> HostFixture::events() const {
    std::vector<Event> out;
    // With no log written yet the stream fails to open, the loop is skipped and the result is an
    // empty list.
    std::ifstream in(services_->dataPath(host::AnalyticsLog::kFileName));
    for (std::string line; std::getline(in, line);) {
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        if (doc.HasParseError() || !doc.IsObject()) {
            ADD_FAILURE() << "not a JSON line: " << line;
            continue;
        }
        Event e;
        e.method = doc["method"].GetString();
        e.name = doc["event"].GetString();
        for (const auto& p : doc["params"].GetArray()) {
            Param param;
            param.name = p["name"].GetString();
            param.type = p["type"].GetString();
            const auto& v = p["value"];
            // The integer 12 becomes "12", and a double is written with six decimals. A bool or
            // null matches no branch and leaves the value empty.
            if (v.IsInt())
                param.value = std::to_string(v.GetInt());
            else if (v.IsDouble())
                param.value = std::to_string(v.GetDouble());
            else if (v.IsString())
                param.value = v.GetString();
            e.params.push_back(param);
        }
        out.push_back(e);
    }
    return out;
}

std::vector<HostFixture::Event> HostFixture::eventsNamed(const std::string& name) const {
    std::vector<Event> out;
    for (const Event& e : events())
        if (e.name == name) out.push_back(e);
    return out;
}
