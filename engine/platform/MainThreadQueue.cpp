/*
 * Any thread appends closures under one mutex, and drain() takes the whole vector at once and runs
 * it on its caller's thread with the mutex released.
 */
#include "engine/platform/MainThreadQueue.h"

#include <exception>

#include "engine/base/Log.h"

namespace eng {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue* queue = new MainThreadQueue();  // outlives every worker thread
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping under the lock lets a task call post() without deadlocking on the mutex;
        // clear() no longer reaches tasks already taken here.
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            // A throwing task is logged and still counted, and the rest run.
            eng::log("MainThreadQueue: task threw: %s", e.what());
        } catch (...) {
            eng::log("MainThreadQueue: task threw");
        }
    }
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void MainThreadQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
}

}  // namespace eng
