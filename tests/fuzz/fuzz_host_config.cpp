// A --host-config file: any text gives a config (unknown keys and bad values reported and left at
// their defaults) or a refusal that leaves the config as it was; what is read starts the desktop
// services.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "host/services/DesktopServices.h"
#include "host/services/HostConfig.h"
#include "sdk/RemoteDataMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    host::HostConfig config;
    config.country = "kept";
    std::string error;
    std::vector<std::string> warnings;
    if (!host::HostConfig::parse(fuzz::text(data, size), config, error, &warnings)) {
        if (config.country != "kept" || error.empty()) __builtin_trap();
        fuzz::end();
        return 0;
    }
    (void)config.isMissing("com/tozu/gamesdk/AdSdk/AdSdk", "showRewardVideo");
    const std::string before = RemoteDataMgr::getServerAddress();
    host::installDesktopServices(config, fuzz::folder() + "/data/");
    // A named server is a web address the game can add its paths to.
    const std::string address = RemoteDataMgr::getServerAddress();
    if (!config.cloudServer.empty() && (address != config.cloudServer || address.back() == '/'))
        __builtin_trap();
    host::uninstallDesktopServices();
    RemoteDataMgr::setServerAddress(before);
    fuzz::end();
    return 0;
}
