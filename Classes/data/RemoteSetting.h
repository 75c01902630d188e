#pragma once

#include <string>

// A remote-configuration string as the host's utility class reports it; empty when the key is
// missing or the host does not serve the method.
std::string remoteSettingString(const std::string& key);
