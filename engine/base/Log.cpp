/*
 * Formats printf-style lines and hands each to the installed sink, or to stderr when there is
 * none. log() and logDebug() both go through formatLine() and then emit(), and differ in whether
 * stderr is allowed. One mutex covers replacing the sink and writing a line.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace eng {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses a copy because vsnprintf consumes its va_list and the
    // second pass needs `args` intact.
    int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (len > 0) {
        std::vector<char> buf(static_cast<size_t>(len) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(len));
    }
    return line;
}

void emit(const std::string& line, bool toStderr) {
    // Held while the sink runs, so a sink must not log or call setLogSink itself: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(line);
    } else if (toStderr) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = formatLine(fmt, args);
    va_end(args);
    emit(line, true);
}

void logDebug(const char* fmt, ...) {
    // Read once, on the first call; later changes to the environment have no effect.
    static const bool toStderr = std::getenv("PLOMBARO_DEBUG_LOG") != nullptr;
    va_list args;
    va_start(args, fmt);
    const std::string line = formatLine(fmt, args);
    va_end(args);
    emit(line, toStderr);
}

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace eng
