#pragma once

#include <string>

namespace eng {
class Ref;
}

// What the shared helpers, the level files' manager and the view framework ask of the host's
// services: the crash-log breadcrumb, remote-configuration strings, the memory report, the two
// analytics calls of the helper shortcuts, and dropping the ad results a leaving view waits on.
// The host bridges implement it: UtilsDelegate is the instance get() returns, and the ad bridge
// defines cancelAdCallbacksOf, so nothing below the bridges includes them.
class HostServices {
public:
    static HostServices* get();
    // The ad results `owner` waits on no longer reach it; nothing happens before the ad service exists.
    static void cancelAdCallbacksOf(eng::Ref* owner);

    virtual void crashlyticsLog(const std::string& text) = 0;
    virtual std::string getRemoteString(const std::string& key) = 0;  // "" when missing
    virtual std::string getMemoryInfo() = 0;                          // "null" when the host has no answer
    virtual void logEventNameIIS(const std::string& name, const std::string& k1, int v1,
                                 const std::string& k2, int v2, const std::string& k3,
                                 const std::string& v3) = 0;
    virtual void logEventNameIIIS(const std::string& name, const std::string& k1, int v1,
                                  const std::string& k2, int v2, const std::string& k3, int v3,
                                  const std::string& k4, const std::string& v4) = 0;

protected:
    virtual ~HostServices() = default;
};
