#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// Tasks handed to the engine's main thread from any thread (HTTP replies, asynchronous loads, the
// host's run-on-engine-thread calls). The frame loop drains the queue once at the start of every
// frame, so a task posted during a frame runs on the next one.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> task);  // thread-safe
    // Runs the tasks posted before this call, in order; tasks they post wait for the next drain.
    // Returns how many ran.
    size_t drain();
    size_t pending() const;
    void clear();  // drops every pending task (tests, shutdown)

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
