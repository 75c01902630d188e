/*
 * Builds the world the reward tests run in and tears it down in reverse: a game clock tied to
 * stepped frames, a desktop host with short ad timings, the texts and the picture sheets. Time
 * passes for the game only through advance() or a clock jump, so ads and cool-downs play out
 * without real waiting. Results are read back from the game data, the saved settings and the
 * analytics file the host writes.
 */
#include "RewardsFixture.h"

#include <rapidjson/document.h>

#include <fstream>

#include "data/LocalDay.h"
#include "engine/scene/Node.h"
#include "host/services/AnalyticsLog.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdManager.h"

void RewardsFixture::SetUp() {
    AppFixture::SetUp();
    // A fixed zone keeps day numbers and day changes the same on every machine; tzset() makes the
    // C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    // The clock captures this fixture, so TearDown has to clear it before the object goes away.
    setGameClock([this] { return now(); });
    AdManager::destroyInstance();
    host::HostConfig c;
    c.answerDelay = 0.1f;
    c.reward.seconds = 1.f;
    services_ = &host::installDesktopServices(c, writablePath());
    CStrinCfg::getInstance()->setStringFile("db/language/english.xml");
    CStrinCfg::getInstance()->loadString();
    loadSheets();
    mgr();  // the scene
}

void RewardsFixture::loadSheets() {
    loadCommonSheet();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/dialog/stars/plist/reward.plist");
    // The language pictures the game loads with its common list (a wait's "Cancel" among them).
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/lan/english.plist");
}

void RewardsFixture::TearDown() {
    // Dialogs go first, with a frame to finish leaving, while the services they may call are still
    // installed.
    mgr()->closeAllDialogs();
    step();
    host::uninstallDesktopServices();
    services_ = nullptr;
    AdManager::destroyInstance();
    setGameClock(nullptr);
    AppFixture::TearDown();
}

host::HostConfig& RewardsFixture::config() {
    return services_->config();
}

void RewardsFixture::advance(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.3 s is 18 frames, even if the division comes out
    // just under 18.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame runs, so code in that frame already reads the new time.
        elapsed_ += kFrame;
        step(kFrame);
    }
}

void RewardsFixture::loadRewardAd() {
    AdsDelegate::getInstance()->initAds(nullptr);
    AdsDelegate::getInstance()->loadRewardAds();
    // Outlasts the 0.1 s answer delay, so the ad is ready on return.
    advance(0.3f);
}

void RewardsFixture::tap(eng::Node* button) {
    ASSERT_NE(button, nullptr);
    const eng::Size size = button->getContentSize();
    const eng::Vec2 centre = button->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
    touchDown(1, centre);
    touchUp(1, centre);
    step();
}

int RewardsFixture::gold() const {
    return GameData::getInstance(false)->getCurGold();
}

int RewardsFixture::saved(const char* key, int fallback) const {
    return QZUserDefault::getInstance()->getIntegerForKey(key, fallback);
}

std::vector<std::string> RewardsFixture::analytics() const {
    std::vector<std::string> out;
    std::ifstream in(services_->dataPath(host::AnalyticsLog::kFileName));
    for (std::string line; std::getline(in, line);) {
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        // Lines that do not parse or lack either field are skipped rather than failing the test.
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("method") || !doc.HasMember("event"))
            continue;
        out.push_back(std::string(doc["method"].GetString()) + " " + doc["event"].GetString());
    }
    return out;
}

int RewardsFixture::analyticsCount(const std::string& methodAndEvent) const {
    int n = 0;
    // Whole lines are compared, so "item_1" does not also count "item_101"; each match adds 1.
    for (const std::string& line : analytics()) n += line == methodAndEvent;
    return n;
}
