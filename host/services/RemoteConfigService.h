#pragma once

#include <map>
#include <string>

#include "engine/base/Value.h"

namespace host {

class DesktopServices;

// The desktop remote configuration: values from "remote_config.json" in the data folder (a JSON
// object of keys to numbers or strings) over the game's built-in defaults. The file is read again
// each time the game starts fetching remote configuration.
class RemoteConfigService {
public:
    explicit RemoteConfigService(DesktopServices& services);

    void reload();                               // also happens on the first query
    int integer(const std::string& key);         // 0 for an unknown key or a text value
    std::string string(const std::string& key);  // "" for an unknown key

    static constexpr const char* kFileName = "remote_config.json";

private:
    DesktopServices& services_;
    std::map<std::string, eng::Value> values_;
    bool reportedMissing_ = false;
    bool loaded_ = false;
};

}  // namespace host
