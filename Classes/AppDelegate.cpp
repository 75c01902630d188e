/*
 * Carries the application through its life: launch, background, foreground and window close.
 * Launch runs in a fixed order: search paths and picture decoding first, then the screen fit and
 * the language list, and only then the loading screen, which is built on top of them. The
 * first-run events are logged last, behind stored flags. The background and foreground handlers
 * mirror each other, posting a notification before they stop or start the animation and the music.
 */
#include "AppDelegate.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "GameConfig.h"
#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "sdk/JavaCallFuncMgr.h"
#include "sdk/UtilsDelegate.h"
#include "utils/Audio.h"
#include "utils/DataDecodeFun.h"
#include "utils/MultiLanguageManager.h"

AppDelegate::AppDelegate() {
    // Seeds the drand48 family; rand() keeps its own state. The time counts whole seconds, so two
    // starts within the same second draw the same sequence.
    srand48(std::time(nullptr));
}

AppDelegate::~AppDelegate() {
    eng::SimpleAudioEngine::end();
}

void AppDelegate::initGLContextAttrs() {
    setGLContextAttrs(eng::GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* files = eng::FileUtils::getInstance();
    auto* utils = UtilsDelegate::getInstance();

    // Every resource is looked up along the root and the resolution folder.
    std::vector<std::string> paths = files->getSearchPaths();
    const std::string& root = files->getDefaultResourceRootPath();
    paths.push_back(root + (utils->isLowEndPhone() ? "480p/" : "720p/"));
    files->setSearchPaths(paths);

    GameData* data = GameData::getInstance(false);
    const eng::Size deviceSize = data->getDesignDeviceSize();

    // The host hands the engine its drawing surface (a window titled "Plombaro!") before launch.

    files->setDataDecodeFun(wkp_DataDecodeFun);
    files->setEnableDataCrypto("png", kDataCryptoKey);
    files->setEnableDataCrypto("jpg", kDataCryptoKey);

    // The size has to be set before getInstance, which computes the fit once, at creation. A
    // 1080x2160 frame on a 720x1280 device gives a design of 720x1440, since 2160 / (1080 / 720) =
    // 1440.
    GameConfig::setDesignDeviceSize(deviceSize);
    GameConfig::getInstance();
    GameConfig::adpativeScreen();

    MultiLanguageManager::getInstance()->init("db/language_support.json");

    GameMgr::getInstance()->showLoadingView();

    JavaCallFuncMgr::getInstance();

    if (data->getFirstOpenGame()) {
        data->setFirstOpenGame(false);
        utils->logEventName("game_first_open");
    }
    // Zero stands for a day not stored yet, so later starts leave the first day alone.
    if (data->getFirstOpenAppYDay() == 0) data->setFirstOpenAppYDay(localDayNumber());

    const eng::Size frame = eng::Director::getInstance()->getFrameSize();
    char pixel[64];
    std::snprintf(pixel, sizeof(pixel), "pixel_%.0fx%.0f", frame.width, frame.height);
    auto* settings = QZUserDefault::getInstance();
    // A missing key reads as true, so the first start logs the size.
    if (settings->getBoolForKey("first_log_pixel", true)) {
        settings->setBoolForKey("first_log_pixel", false);
        utils->logEventName(pixel);
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    UtilsDelegate::getInstance()->crashlyticsLog("applicationDidEnterBackground");
    eng::NotificationCenter::getInstance()->postNotification("app_enter_background");
    eng::Director::getInstance()->stopAnimation();
    Audio::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    UtilsDelegate::getInstance()->crashlyticsLog("applicationWillEnterForeground");
    eng::NotificationCenter::getInstance()->postNotification("app_enter_foreground");
    eng::Director::getInstance()->startAnimation();
    Audio::getInstance()->resumeBackgroundMusic();
    eng::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}

void AppDelegate::applicationWillCloseWindow(std::function<void()> close) {
    if (close) close();
}
