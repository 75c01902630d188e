#include "engine/events/NotificationCenter.h"

#include <algorithm>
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
    NotificationCenter* self = gInstance;
    if (self->posting_) {
        // Called from inside a post: forget everything but keep the object the post is walking.
        for (auto& [name, channel] : self->channels_) {
            for (Observer* o : channel.list) {
                if (o->dead) continue;
                o->dead = true;
                ++channel.dead;
            }
            if (!channel.queued) {
                channel.queued = true;
                self->toCompact_.push_back(&channel);
            }
        }
        self->byTarget_.clear();
        self->live_ = 0;
        self->recorder_ = nullptr;
        return;
    }
    for (auto& [name, channel] : self->channels_)
        for (Observer* o : channel.list) delete o;
    delete self;
    gInstance = nullptr;
}

NotificationCenter::Channel* NotificationCenter::channelOf(const std::string& name) const {
    auto it = channels_.find(name);
    return it == channels_.end() ? nullptr : const_cast<Channel*>(&it->second);
}

NotificationCenter::Channel& NotificationCenter::channelFor(const std::string& name) {
    auto [it, added] = channels_.try_emplace(name);
    if (added) it->second.name = name;
    return it->second;
}

bool NotificationCenter::exists(const Ref* target, const Channel* channel, const Ref* object) const {
    if (!channel) return false;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return false;
    for (const Observer* o : it->second)
        if (o->channel == channel && o->object == object) return true;
    return false;
}

void NotificationCenter::add(Observer* o, const std::string& name) {
    Channel& channel = channelFor(name);
    if (exists(o->target, &channel, o->object)) {
        delete o;
        return;
    }
    o->channel = &channel;
    channel.list.push_back(o);
    byTarget_[o->target].push_back(o);
    ++live_;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    if (!target || !selector) return;
    auto* o = new Observer();
    o->target = target;
    o->selector = selector;
    o->object = object;
    add(o, name);
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                                     Ref* object) {
    if (!target || !callback) return;
    auto* o = new Observer();
    o->target = target;
    o->callback = std::move(callback);
    o->object = object;
    add(o, name);
}

// Marks an observer dead in its name's list; the caller has already taken it out of byTarget_.
// The list is compacted once its dead outnumber its live, so a removal costs O(1) amortised
// whatever the length of the list, and never while a post may be walking it.
void NotificationCenter::kill(Observer* o) {
    o->dead = true;
    --live_;
    Channel& channel = *o->channel;
    ++channel.dead;
    if (posting_) {
        if (!channel.queued) {
            channel.queued = true;
            toCompact_.push_back(&channel);
        }
        return;
    }
    if (channel.dead * 2 > channel.list.size()) compact(channel);
}

void NotificationCenter::compact(Channel& channel) {
    auto keep = std::remove_if(channel.list.begin(), channel.list.end(), [](Observer* o) {
        if (!o->dead) return false;
        delete o;
        return true;
    });
    channel.list.erase(keep, channel.list.end());
    channel.dead = 0;
}

void NotificationCenter::compactQueued() {
    std::vector<Channel*> queued;
    queued.swap(toCompact_);
    for (Channel* channel : queued) {
        channel->queued = false;
        if (channel->dead * 2 > channel->list.size()) compact(*channel);
    }
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    const Channel* channel = channelOf(name);
    if (!channel) return;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::vector<Observer*>& mine = it->second;
    std::vector<Observer*> gone;
    mine.erase(std::remove_if(mine.begin(), mine.end(),
                              [&](Observer* o) {
                                  if (o->channel != channel) return false;
                                  gone.push_back(o);
                                  return true;
                              }),
               mine.end());
    if (mine.empty()) byTarget_.erase(it);
    for (Observer* o : gone) kill(o);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    std::vector<Observer*> gone;
    gone.swap(it->second);
    byTarget_.erase(it);
    for (Observer* o : gone) kill(o);
    return static_cast<int>(gone.size());
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    const Channel* channel = channelOf(name);
    if (!channel) return false;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return false;
    for (const Observer* o : it->second)
        if (o->channel == channel) return true;
    return false;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    if (recorder_) {
        auto rec = recorder_;
        rec(name, object);
    }
    Channel* channel = channelOf(name);
    if (!channel || channel->list.empty()) return;
    ENG_SAFE_RETAIN(object);  // the payload lives through the whole post
    ++posting_;
    // Those added during this post lie beyond `count` and are not called by it; the list may grow
    // (and move) meanwhile, so it is read by index.
    const size_t count = channel->list.size();
    for (size_t i = 0; i < count; ++i) {
        Observer* o = channel->list[i];
        if (o->dead) continue;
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
    if (!posting_) compactQueued();
}

}  // namespace eng
