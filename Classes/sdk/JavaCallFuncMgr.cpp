#include "sdk/JavaCallFuncMgr.h"

#include "engine/base/Singleton.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"

namespace {}

JavaCallFuncMgr* JavaCallFuncMgr::getInstance() {
    return eng::Singleton<JavaCallFuncMgr>::get();
}

void JavaCallFuncMgr::destroyInstance() {
    if (JavaCallFuncMgr* old = eng::Singleton<JavaCallFuncMgr>::take()) old->release();
}

JavaCallFuncMgr::JavaCallFuncMgr() {
    auto* center = eng::NotificationCenter::getInstance();
    center->addObserver(this, callfuncO_selector(JavaCallFuncMgr::onEnterBackground), "app_enter_background");
    center->addObserver(this, callfuncO_selector(JavaCallFuncMgr::onEnterForeground), "app_enter_foreground");
}

JavaCallFuncMgr::~JavaCallFuncMgr() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::Director::getInstance()->getScheduler()->unschedule(kTimerKey, this);
}

void JavaCallFuncMgr::pushOprate(std::function<void()> task) {
    if (!task) return;
    if (!background_) {
        task();
        return;
    }
    queue_.push_back(std::move(task));
}

void JavaCallFuncMgr::onEnterBackground(eng::Ref*) {
    background_ = true;
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kTimerKey, this)) scheduler->unschedule(kTimerKey, this);
}

void JavaCallFuncMgr::onEnterForeground(eng::Ref*) {
    if (!background_) return;
    background_ = false;
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kTimerKey, this)) return;
    // The replay waits a little so the game's own foreground handling (resumed music, redrawn
    // screens) has run before the held results reach it.
    scheduler->schedule([this](float dt) { tick(dt); }, this, kInterval, eng::kRepeatForever, kFirstDelay,
                        false, kTimerKey);
}

void JavaCallFuncMgr::tick(float) {
    if (queue_.empty() || background_) {
        eng::Director::getInstance()->getScheduler()->unschedule(kTimerKey, this);
        return;
    }
    // The task may push more results or end the app's foreground; take it off first so a task
    // that pushes while running cannot run twice.
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    task();
}
