#include "engine/events/NotificationCenter.h"

#include <exception>

#include "engine/base/Log.h"

namespace eng {

namespace {
NotificationCenter* gInstance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!gInstance) gInstance = new NotificationCenter();
    return gInstance;
}

void NotificationCenter::destroyInstance() {
    if (!gInstance) return;
    if (gInstance->posting_) {
        // Called from inside a post: forget everything but keep the object the post is walking.
        for (Observer* o : gInstance->observers_) o->dead = true;
        gInstance->hasDead_ = true;
        gInstance->recorder_ = nullptr;
        return;
    }
    for (Observer* o : gInstance->observers_) delete o;
    delete gInstance;
    gInstance = nullptr;
}

bool NotificationCenter::exists(const Ref* target, const std::string& name, const Ref* object) const {
    for (const Observer* o : observers_)
        if (!o->dead && o->target == target && o->name == name && o->object == object) return true;
    return false;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    if (!target || !selector || exists(target, name, object)) return;
    auto* o = new Observer();
    o->target = target;
    o->selector = selector;
    o->name = name;
    o->object = object;
    observers_.push_back(o);
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                                     Ref* object) {
    if (!target || !callback || exists(target, name, object)) return;
    auto* o = new Observer();
    o->target = target;
    o->callback = std::move(callback);
    o->name = name;
    o->object = object;
    observers_.push_back(o);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Observer* o : observers_) {
        if (!o->dead && o->target == target && o->name == name) {
            o->dead = true;
            hasDead_ = true;
        }
    }
    compact();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int n = 0;
    for (Observer* o : observers_) {
        if (!o->dead && o->target == target) {
            o->dead = true;
            hasDead_ = true;
            ++n;
        }
    }
    compact();
    return n;
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    for (const Observer* o : observers_)
        if (!o->dead && o->target == target && o->name == name) return true;
    return false;
}

size_t NotificationCenter::observerCount() const {
    size_t n = 0;
    for (const Observer* o : observers_) n += o->dead ? 0 : 1;
    return n;
}

void NotificationCenter::compact() {
    if (posting_ || !hasDead_) return;
    std::vector<Observer*> live;
    live.reserve(observers_.size());
    for (Observer* o : observers_) {
        if (o->dead)
            delete o;
        else
            live.push_back(o);
    }
    observers_.swap(live);
    hasDead_ = false;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    if (recorder_) {
        auto rec = recorder_;
        rec(name, object);
    }
    ENG_SAFE_RETAIN(object);  // the payload lives through the whole post
    ++posting_;
    // Observers are only marked dead during a post and deleted after the outermost one, so the
    // list may be walked by index while callbacks add and remove observers. Those added during
    // this post are not called by it.
    const size_t count = observers_.size();
    for (size_t i = 0; i < count; ++i) {
        Observer* o = observers_[i];
        if (o->dead || o->name != name) continue;
        if (o->object && o->object != object) continue;
        Ref* target = o->target;
        target->retain();
        try {
            if (o->selector) {
                (target->*(o->selector))(object);
            } else {
                auto fn = o->callback;  // the observer may be removed and re-added inside
                fn(object);
            }
        } catch (const std::exception& e) {
            log("NotificationCenter: an observer of \"%s\" threw: %s", name.c_str(), e.what());
        } catch (...) {
            log("NotificationCenter: an observer of \"%s\" threw", name.c_str());
        }
        target->release();
    }
    --posting_;
    ENG_SAFE_RELEASE(object);
    compact();
}

}  // namespace eng
