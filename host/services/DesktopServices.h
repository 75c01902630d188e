#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"
#include "host/services/HostConfig.h"

namespace host {

class AdService;
class AnalyticsLog;
class RemoteConfigService;
class ConsentService;
class LoginService;
class DeviceService;
class StoreService;
class DebugKeys;

// The desktop answers to every host method the game calls, registered on the engine's host bridge
// under the phone's class paths, methods and signatures. Each answer that a phone's host gives
// later comes later here too, on the engine thread, after the configured delay.
class DesktopServices {
public:
    DesktopServices(const HostConfig& config, const std::string& dataDir);
    ~DesktopServices();  // unregisters every answer and stops every pending one
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    static DesktopServices* current();  // the installed services, or null

    const HostConfig& config() const { return config_; }
    HostConfig& config() { return config_; }  // tests change outcomes between calls
    const std::string& dataDir() const { return dataDir_; }
    std::string dataPath(const std::string& fileName) const;

    // Runs `task` on the engine thread `seconds` from now (0: at the next frame's timers).
    void later(float seconds, std::function<void()> task);
    void cancelPending();
    // Registers an answer unless the config marks the class or method missing.
    void registerMethod(const char* classPath, const char* method, const char* signature,
                        eng::HostBridge::Answer answer);

    // The application going to the background and back, as a phone would do around a shown ad.
    // By default they post "app_enter_background" / "app_enter_foreground"; the binary hands them to
    // its application's hooks instead.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }
    void setLifecycleHandlers(std::function<void()> enterBackground, std::function<void()> enterForeground);

    // The game asked to end the application (terms refused). Without a handler the window is asked
    // to close.
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

    // The host calls the game made ("class.method"), answered or not, in order; the latest
    // kMaxRecordedCalls at most.
    const std::vector<std::string>& calls() const { return calls_; }
    static constexpr size_t kMaxRecordedCalls = 10000;

    AdService& ads() { return *ads_; }
    AnalyticsLog& analytics() { return *analytics_; }
    RemoteConfigService& remoteConfig() { return *remote_; }
    ConsentService& consent() { return *consent_; }
    LoginService& login() { return *login_; }
    DeviceService& device() { return *device_; }
    StoreService& store() { return *store_; }

private:
    HostConfig config_;
    std::string dataDir_;
    std::vector<eng::HostBridge::Call> registered_;
    std::vector<std::string> calls_;
    unsigned long nextTimer_ = 0;
    bool background_ = false;
    bool quitRequested_ = false;
    std::function<void()> backgroundHandler_, foregroundHandler_, quitHandler_;

    std::unique_ptr<AnalyticsLog> analytics_;
    std::unique_ptr<RemoteConfigService> remote_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<ConsentService> consent_;
    std::unique_ptr<LoginService> login_;
    std::unique_ptr<DeviceService> device_;
    std::unique_ptr<StoreService> store_;
    std::unique_ptr<DebugKeys> debugKeys_;

    friend DesktopServices& installDesktopServicesFromFile(const std::string& configPath);
};

// Installs the desktop answers (replacing any installed before) over `dataDir`; an empty dataDir
// means the engine's writable folder at the time each file is used.
DesktopServices& installDesktopServices(const HostConfig& config, const std::string& dataDir);
// The binary's start-up: the config of --host-config (logged and left at the defaults when it
// cannot be read; an empty path means the defaults), the writable folder and the F9 debug key.
// Call it before the application launches.
DesktopServices& installDesktopServicesFromFile(const std::string& configPath);
void uninstallDesktopServices();

}  // namespace host
