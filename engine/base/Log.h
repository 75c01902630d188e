#pragma once

#include <functional>
#include <string>

namespace eng {

// The engine log, printf-style, one line per call, to stderr. Tests can install a sink to read
// what was logged.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // an empty sink restores stderr

}  // namespace eng
