#pragma once

#include <deque>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

// Holds host results while the game is in the background and replays them one per 0.1 s, from
// 0.2 s after the return to the foreground; in the foreground a result runs at once.
class JavaCallFuncMgr : public eng::Ref {
public:
    static JavaCallFuncMgr* getInstance();
    static void destroyInstance();  // tests: the next getInstance starts with an empty queue

    void pushOprate(std::function<void()> task);  // an empty task is ignored

    bool isBackground() const { return background_; }
    size_t pendingCount() const { return queue_.size(); }

    static constexpr const char* kTimerKey = "java_callback_delay";
    static constexpr float kFirstDelay = 0.2f;
    static constexpr float kInterval = 0.1f;

private:
    friend class eng::Singleton<JavaCallFuncMgr>;
    JavaCallFuncMgr();
    ~JavaCallFuncMgr() override;
    void onEnterBackground(eng::Ref*);
    void onEnterForeground(eng::Ref*);
    void tick(float dt);

    std::deque<std::function<void()>> queue_;
    bool background_ = false;
};
