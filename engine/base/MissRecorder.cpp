/*
 * Collects lookups that found nothing, keeping each distinct one once. record() lets a set reject
 * repeats and a vector keep first-seen order, and report() adds a log line for new ones. One mutex
 * guards both containers so they stay in step.
 */
#include "engine/base/MissRecorder.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace eng {

MissRecorder* MissRecorder::getInstance() {
    return Singleton<MissRecorder>::get();
}

const char* MissRecorder::kindName(Kind kind) {
    switch (kind) {
        case Kind::Node:
            return "node";
        case Kind::Animation:
            return "animation";
        case Kind::FrameEvent:
            return "frame event";
        case Kind::Frame:
            return "sprite frame";
        case Kind::File:
            return "file";
        case Kind::NodeKind:
            return "node kind";
    }
    return "?";
}

bool MissRecorder::report(Kind kind, const std::string& what, const std::string& where) {
    // record() has released the mutex by the time the line is logged, so a log sink may call
    // getMisses().
    if (!record(kind, what, where)) return false;
    eng::log("missing %s \"%s\" (%s)", kindName(kind), what.c_str(), where.c_str());
    return true;
}

bool MissRecorder::record(Kind kind, const std::string& what, const std::string& where) {
    Miss miss{kind, what, where};
    std::lock_guard<std::mutex> lock(mutex_);
    // `where` is part of the identity: the same name missed from two places counts twice.
    if (!seen_.insert(miss).second) return false;
    order_.push_back(miss);
    return true;
}

std::vector<MissRecorder::Miss> MissRecorder::getMisses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_;
}

void MissRecorder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
    order_.clear();
}

}  // namespace eng
