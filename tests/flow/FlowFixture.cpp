/*
 * Brings the game up against the desktop host, steps it until the home view stands, and records
 * the host calls made on the way and afterwards. The tests read those records through the two
 * counting methods. Teardown goes in reverse: dialogs first, then the app, then the host services
 * it calls.
 */
#include "FlowFixture.h"

#include "engine/events/NotificationCenter.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdManager.h"
#include "ui/home/HomeView.h"
#include "utils/ResMgr.h"

NotiCount::NotiCount(const std::string& name) {
    eng::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(NotiCount::onPost), name);
}

// Counters live on a test's stack, so they must be unregistered before they go, or a later post
// would reach a dead object.
NotiCount::~NotiCount() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

host::HostConfig FlowFixture::quickHost() {
    host::HostConfig c;
    // Short times keep tests quick: an answer takes 0.05 s and an ad half a second.
    c.answerDelay = 0.05f;
    c.reward.seconds = 0.5f;
    c.interstitial.seconds = 0.5f;
    return c;
}

void FlowFixture::launch(const std::string& stars, const host::HostConfig& hostConfig) {
    host::installDesktopServices(hostConfig, writablePath());
    // The host's own record keeps no arguments: the event names are taken here.
    eng::HostBridge::instance().setCallObserver([this](const eng::HostBridge::Call& call) {
        methods_.push_back(call.method);
        // A prefix match, so variants such as logEventAdsReward are taken as well; their first
        // argument is the event name.
        if (call.method.compare(0, 8, "logEvent") == 0 && !call.args.empty())
            events_.push_back(call.args[0].asString());
    });
    eng::TextureCache::getInstance()->setSteppedDecode(true);
    // Saved before the game data is fetched and the app launched, so both start from these stars.
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", stars);
    GameData::getInstance(true);
    app_ = std::make_unique<AppDelegate>();
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    // Waits at most 300 frames, five seconds of game time.
    for (int frames = 0; frames < 300; ++frames) {
        eng::Node* home = mgr()->getHomeRootNode();
        if (home && !home->getChildren().empty() && dynamic_cast<HomeView*>(home->getChildren()[0])) break;
        step();
    }
    stepFrames(30);
    for (const auto& entry : ResMgr::getInstance()->getGameResInfoVec())
        if (entry.kind == ResMgr::kSheet)
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(entry.path + ".plist");
}

int FlowFixture::eventCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : events_) n += e == name;
    return n;
}

int FlowFixture::methodCount(const std::string& method) const {
    int n = 0;
    for (const auto& m : methods_) n += m == method;
    return n;
}

void FlowFixture::closeEverything() {
    mgr()->closeAllDialogs();
    step();
}

void FlowFixture::TearDown() {
    closeEverything();
    app_.reset();
    host::uninstallDesktopServices();
    AdManager::destroyInstance();
    AppFixture::TearDown();
}
