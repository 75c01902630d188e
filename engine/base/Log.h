#pragma once

#include <functional>
#include <string>

namespace eng {

// The engine log, printf-style, one line per call, to stderr. Tests can install a sink to read
// what was logged.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A developer's line: to an installed sink like any other, to stderr only when the environment
// sets PLOMBARO_DEBUG_LOG, so that plain and headless runs stay quiet.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // an empty sink restores stderr

}  // namespace eng
