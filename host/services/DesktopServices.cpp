/*
 * Owns the desktop services and gives them what they share: the config, the data folder, delayed
 * tasks, access to the host bridge and the game's background state. Services add their methods
 * through registerMethod and pass delayed answers to later. The destructor cuts both links before
 * it destroys the services, because the callbacks hold pointers to them.
 */
#include "host/services/DesktopServices.h"

#include <SDL2/SDL.h>

#include <exception>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "host/services/AdService.h"
#include "host/services/AnalyticsLog.h"
#include "host/services/ConsentService.h"
#include "host/services/DebugKeys.h"
#include "host/services/DeviceService.h"
#include "host/services/LoginService.h"
#include "host/services/RemoteConfigService.h"
#include "host/services/StoreService.h"
#include "sdk/RemoteDataMgr.h"

namespace host {

namespace {
DesktopServices* gCurrent = nullptr;
std::unique_ptr<DesktopServices> gInstalled;
}  // namespace

DesktopServices::DesktopServices(const HostConfig& config, const std::string& dataDir)
    : config_(config), dataDir_(dataDir) {
    // Set before the services are built, so code they reach during construction can already use
    // current().
    gCurrent = this;
    if (!config.cloudServer.empty()) RemoteDataMgr::setServerAddress(config.cloudServer);
    // Dropping the older half at once keeps the newest calls and avoids shifting the whole record
    // on each further call.
    eng::HostBridge::instance().setCallObserver([this](const eng::HostBridge::Call& call) {
        // A long session in the window must not grow the record without end.
        if (calls_.size() >= kMaxRecordedCalls)
            calls_.erase(calls_.begin(), calls_.begin() + kMaxRecordedCalls / 2);
        calls_.push_back(call.classPath + "." + call.method);
    });
    // Each service gets this object while it is still being constructed: the config and
    // registerMethod work by now, but a service built further down does not exist yet.
    analytics_ = std::make_unique<AnalyticsLog>(*this);
    remote_ = std::make_unique<RemoteConfigService>(*this);
    ads_ = std::make_unique<AdService>(*this);
    consent_ = std::make_unique<ConsentService>(*this);
    login_ = std::make_unique<LoginService>(*this);
    device_ = std::make_unique<DeviceService>(*this);
    store_ = std::make_unique<StoreService>(*this);
}

DesktopServices::~DesktopServices() {
    debugKeys_.reset();
    // Pending tasks can point into the services, so they must go before the services do.
    cancelPending();
    auto& bridge = eng::HostBridge::instance();
    for (const auto& m : registered_) bridge.unregisterMethod(m.classPath, m.method, m.signature);
    bridge.setCallObserver(nullptr);
    store_.reset();
    device_.reset();
    login_.reset();
    consent_.reset();
    ads_.reset();
    remote_.reset();
    analytics_.reset();
    // A newer instance may have taken the place meanwhile, and its pointer must stay.
    if (gCurrent == this) gCurrent = nullptr;
}

DesktopServices* DesktopServices::current() {
    return gCurrent;
}

std::string DesktopServices::dataPath(const std::string& fileName) const {
    // An empty data folder means the engine's writable path; if that is empty too, the bare file
    // name is used. Both "/data" and "/data/" give "/data/a.txt" for "a.txt".
    std::string dir = dataDir_.empty() ? eng::FileUtils::getInstance()->getWritablePath() : dataDir_;
    if (dir.empty()) return fileName;
    return dir.back() == '/' ? dir + fileName : dir + "/" + fileName;
}

void DesktopServices::later(float seconds, std::function<void()> task) {
    if (!task) return;
    // The number gives each task a key of its own, so several can wait side by side under the same
    // target.
    std::string key = "host_answer_" + std::to_string(nextTimer_++);
    // An interval of 0 with 0 repeats makes the task run once, after the given delay.
    eng::Director::getInstance()->getScheduler()->schedule(
        [task = std::move(task)](float) {
            // A host answer runs inside an engine timer: nothing it throws may escape into the frame.
            try {
                task();
            } catch (const std::exception& e) {
                eng::log("host: an answer failed: %s", e.what());
            } catch (...) {
                eng::log("host: an answer failed");
            }
        },
        this, 0.f, 0, seconds, false, key);
}

void DesktopServices::cancelPending() {
    eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void DesktopServices::registerMethod(const char* classPath, const char* method, const char* signature,
                                     eng::HostBridge::Answer answer) {
    // A method the config lists as missing never reaches the bridge, nor the list the destructor
    // unregisters from.
    if (config_.isMissing(classPath, method)) return;
    eng::HostBridge::instance().registerMethod(classPath, method, signature, std::move(answer));
    eng::HostBridge::Call entry;
    entry.classPath = classPath;
    entry.method = method;
    entry.signature = signature;
    registered_.push_back(std::move(entry));
}

void DesktopServices::enterBackground() {
    if (background_) return;
    // The flag changes before the handler runs, so a handler that calls this again returns at once
    // and the game gets one notice per change.
    background_ = true;
    if (backgroundHandler_) {
        backgroundHandler_();
    } else {
        eng::NotificationCenter::getInstance()->postNotification("app_enter_background");
    }
}

void DesktopServices::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (foregroundHandler_) {
        foregroundHandler_();
    } else {
        eng::NotificationCenter::getInstance()->postNotification("app_enter_foreground");
    }
}

void DesktopServices::setLifecycleHandlers(std::function<void()> enterBackground,
                                           std::function<void()> enterForeground) {
    backgroundHandler_ = std::move(enterBackground);
    foregroundHandler_ = std::move(enterForeground);
}

void DesktopServices::requestQuit() {
    eng::log("host: the game ends the application");
    // Without a handler or SDL's event system, this flag is the only effect of the request.
    quitRequested_ = true;
    if (quitHandler_) {
        quitHandler_();
    } else if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // The window closes as if the player had closed it.
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

DesktopServices& installDesktopServices(const HostConfig& config, const std::string& dataDir) {
    // The old instance must be gone before the new one is built. Otherwise its destructor would
    // run last and remove the bridge methods and call observer the new one had just set.
    gInstalled.reset();
    gInstalled = std::make_unique<DesktopServices>(config, dataDir);
    return *gInstalled;
}

DesktopServices& installDesktopServicesFromFile(const std::string& configPath) {
    HostConfig config;
    if (!configPath.empty()) {
        std::string error;
        std::vector<std::string> warnings;
        if (!HostConfig::loadFile(configPath, config, error, &warnings)) {
            eng::log("host: %s; the default host outcomes are used", error.c_str());
        }
        for (const std::string& w : warnings) eng::log("host: %s: %s", configPath.c_str(), w.c_str());
    }
    DesktopServices& services = installDesktopServices(config, "");
    // The debug keys come only with this way of installing; installDesktopServices alone adds
    // none.
    services.debugKeys_ = std::make_unique<DebugKeys>();
    return services;
}

void uninstallDesktopServices() {
    gInstalled.reset();
}

}  // namespace host
