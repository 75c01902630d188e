// The binary's start-up of the desktop host: the config file's outcomes, a bad file's defaults,
// and the F9 key that watches a rewarded ad in the window.
#include <cstdio>
#include <string>

#include "HostFixture.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Node.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdsDelegate.h"

namespace {

class DesktopStart : public HostFixture {
protected:
    // Returns the path even if the file could not be opened; the load that follows then finds no
    // such file.
    std::string writeFile(const std::string& name, const std::string& text) {
        std::string path = writablePath() + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (f) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        return path;
    }
    void pressF9() {
        keyPress(eng::EventKeyboard::KeyCode::KEY_F9);
        keyRelease(eng::EventKeyboard::KeyCode::KEY_F9);
    }
};

TEST_F(DesktopStart, F9WatchesARewardedAdWithTheFilesOutcome) {
    std::string path =
        writeFile("host.json", R"({"answerDelay": 0.1, "reward": {"show": "cancelled", "seconds": 1}})");
    host::installDesktopServicesFromFile(path);
    AdsDelegate::getInstance()->initAds(nullptr);  // as the game's start-up does
    // The load answer takes 0.1 s and no frame has run yet, so this press finds no ad and is only
    // logged.
    pressF9();
    EXPECT_EQ(logCount("no rewarded ad is ready"), 1);
    // Outlasts the 0.1 s answer delay. The test asks for no ad itself, so the start-up or the
    // first press must have done so.
    advance(0.3f);
    pressF9();
    advance(2.f);
    // A cancelled ad ends with code 1 and "fail"; a watched one ends with 0 and "ok". The ad lasts
    // 1 s, so the 2 s above cover it.
    EXPECT_EQ(logCount("rewarded ad ended with 1 \"fail\""), 1);
}

TEST_F(DesktopStart, F9NeverTakesThePlaceOfAnAdAViewWaitsOn) {
    host::installDesktopServicesFromFile(
        writeFile("host.json", R"({"answerDelay": 0.1, "reward": {"seconds": 1}})"));
    AdsDelegate* ads = AdsDelegate::getInstance();
    ads->initAds(nullptr);
    ads->loadRewardAds();
    advance(0.3f);
    eng::Node* view = eng::Node::create();
    // The node is in no scene, so the test holds its own reference while frames pass and gives it
    // back at the end.
    view->retain();
    int results = 0;
    ads->setVideoAdsReason("level_multi");
    // Adds one for code 0 alone, so a total of 1 means that the view got one success and no second
    // one.
    ads->showRewardAds([&](int code, const std::string&) { results += code == 0; }, view);
    // The view's ad is still running. The key press must be turned away with a log line and leave
    // the waiting callback in place.
    pressF9();
    advance(2.f);
    EXPECT_EQ(results, 1) << "the view's ad ends as it would have";
    EXPECT_EQ(logCount("already on screen"), 1);

    pressF9();  // now free to watch one: the view's placement is the one its next ad reports
    advance(2.f);
    EXPECT_EQ(logCount("ended with 0 \"ok\""), 1);
    // Watching an ad by key must not overwrite the reason that the view had set.
    EXPECT_EQ(ads->getVideoAdsReason(), "level_multi");
    view->release();
}

TEST_F(DesktopStart, AnUnreadableFileLeavesTheDefaultsAndIsLogged) {
    host::DesktopServices& s = host::installDesktopServicesFromFile(writablePath() + "/absent.json");
    // The log line names the file, and the services are still installed with usable defaults.
    EXPECT_EQ(logCount("absent.json"), 1);
    EXPECT_EQ(s.config().reward.show, host::HostConfig::Show::Finished);
    EXPECT_EQ(s.config().country, "us");
}

TEST_F(DesktopStart, UnknownKeysAreLoggedAndTheRestIsUsed) {
    // The misspelt top-level key is logged and skipped, while the valid country inside "consent"
    // still takes effect.
    std::string path = writeFile("host.json", R"({"contry": "de", "consent": {"country": "de"}})");
    host::DesktopServices& s = host::installDesktopServicesFromFile(path);
    EXPECT_EQ(logCount("contry"), 1);
    EXPECT_EQ(s.config().country, "de");
}

}  // namespace
