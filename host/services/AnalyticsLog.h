#pragma once

#include <string>

#include "engine/base/Value.h"

namespace host {

class DesktopServices;

// The desktop analytics: every event the game logs is appended to "analytics.jsonl" in the data
// folder as one JSON line with the host method, the event name and its parameters in order, each
// with its name, type ("int", "string", "double") and value.
class AnalyticsLog {
public:
    explicit AnalyticsLog(DesktopServices& services);

    std::string path() const;
    static constexpr const char* kFileName = "analytics.jsonl";

private:
    void append(const std::string& method, const std::string& signature, const eng::ValueVector& args);

    DesktopServices& services_;
    bool reportedFailure_ = false;
};

}  // namespace host
