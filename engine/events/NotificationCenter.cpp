#include "engine/events/NotificationCenter.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    return Singleton<NotificationCenter>::get();
}

void NotificationCenter::destroyInstance() {
    NotificationCenter* self = Singleton<NotificationCenter>::existing();
    if (!self) return;
    if (self->posting_) {
        // Called from inside a post: forget everything but keep the object the post is walking.
        for (auto& [name, channel] : self->channels_) {
            for (Observer* o : channel->list) {
                if (o->dead) continue;
                o->dead = true;
                ++channel->dead;
            }
            if (!channel->queued) {
                channel->queued = true;
                self->toCompact_.push_back(channel.get());
            }
        }
        self->byTarget_.clear();
        self->live_ = 0;
        self->recorder_ = nullptr;
        return;
    }
    for (auto& [name, channel] : self->channels_)
        for (Observer* o : channel->list) delete o;
    for (Observer* o : self->spare_) delete o;
    Singleton<NotificationCenter>::destroy();
}

// The recent names are asked first and inline: a board's balls observe a few names by the thousand.
inline NotificationCenter::Channel* NotificationCenter::channelOf(std::string_view name) const {
    for (const Recent& r : recent_)
        // The same place and length may hold other characters by now (a freed string's buffer
        // reused), so the characters are compared too.
        if (r.data == name.data() && r.size == name.size() && r.channel && r.channel->name == name)
            return r.channel;
    return lookUp(name);
}

NotificationCenter::Channel* NotificationCenter::lookUp(std::string_view name) const {
    auto it = channels_.find(name);
    if (it == channels_.end()) return nullptr;
    recent_[nextRecent_++ % 4] = Recent{name.data(), name.size(), it->second.get()};
    return it->second.get();
}

NotificationCenter::Channel& NotificationCenter::channelFor(std::string_view name) {
    if (Channel* c = channelOf(name)) return *c;
    auto channel = std::make_unique<Channel>();
    channel->name = std::string(name);
    Channel& c = *channel;
    channels_.emplace(std::string_view(c.name), std::move(channel));
    return c;
}

bool NotificationCenter::exists(const Ref* target, const Channel* channel, const Ref* object) const {
    if (!channel) return false;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return false;
    for (const Observer* o = it->second; o; o = o->nextOfTarget)
        if (o->channel == channel && o->object == object) return true;
    return false;
}

NotificationCenter::Observer* NotificationCenter::make(Ref* target, Ref* object) {
    Observer* o = nullptr;
    if (spare_.empty()) {
        o = new Observer();
    } else {
        o = spare_.back();
        spare_.pop_back();
    }
    o->target = target;
    o->object = object;
    return o;
}

void NotificationCenter::recycle(Observer* o) {
    o->selector = nullptr;
    o->callback = nullptr;
    o->channel = nullptr;
    o->nextOfTarget = nullptr;
    o->dead = false;
    spare_.push_back(o);
}

void NotificationCenter::add(Observer* o, std::string_view name) {
    Channel& channel = channelFor(name);
    auto [it, first] = byTarget_.try_emplace(o->target, nullptr);
    if (!first) {
        for (const Observer* other = it->second; other; other = other->nextOfTarget) {
            if (other->channel == &channel && other->object == o->object) {
                recycle(o);
                return;
            }
        }
    }
    link(o, channel, it->second);
}

void NotificationCenter::link(Observer* o, Channel& channel, Observer*& targetFirst) {
    o->channel = &channel;
    o->nextOfTarget = targetFirst;
    targetFirst = o;
    channel.list.push_back(o);
    ++live_;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, std::string_view name,
                                     Ref* object) {
    if (!target || !selector) return;
    Observer* o = make(target, object);
    o->selector = selector;
    add(o, name);
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback, std::string_view name,
                                     Ref* object) {
    if (!target || !callback) return;
    Observer* o = make(target, object);
    o->callback = std::move(callback);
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
    auto keep = std::remove_if(channel.list.begin(), channel.list.end(), [this](Observer* o) {
        if (!o->dead) return false;
        recycle(o);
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

void NotificationCenter::killOfChannel(Observer*& first, const Channel* channel) {
    Observer* gone = nullptr;  // unlinked first, killed after: a kill may compact
    for (Observer** link = &first; *link;) {
        Observer* o = *link;
        if (o->channel != channel) {
            link = &o->nextOfTarget;
            continue;
        }
        *link = o->nextOfTarget;
        o->nextOfTarget = gone;
        gone = o;
    }
    while (gone) {
        Observer* next = gone->nextOfTarget;
        kill(gone);
        gone = next;
    }
}

void NotificationCenter::removeObserver(Ref* target, std::string_view name) {
    // The target first: a node entering the scene clears each name before observing it, mostly
    // holding none yet.
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    const Channel* channel = channelOf(name);
    if (!channel) return;
    killOfChannel(it->second, channel);
    if (!it->second) byTarget_.erase(it);
}

void NotificationCenter::observeAgain(Ref* target, SEL_CallFuncO selector, std::string_view name,
                                      Ref* object) {
    if (!target) return;
    if (!selector) {
        removeObserver(target, name);  // nothing to observe with: the removal alone
        return;
    }
    Channel& channel = channelFor(name);
    auto [it, first] = byTarget_.try_emplace(target, nullptr);
    // The kills come before the new observer joins the name's list, as a removal followed by an
    // addition would have them.
    if (!first) killOfChannel(it->second, &channel);
    Observer* o = make(target, object);
    o->selector = selector;
    link(o, channel, it->second);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    Observer* gone = it->second;
    byTarget_.erase(it);
    int n = 0;
    while (gone) {
        Observer* next = gone->nextOfTarget;
        kill(gone);
        gone = next;
        ++n;
    }
    return n;
}

bool NotificationCenter::hasObserver(const Ref* target, std::string_view name) const {
    const Channel* channel = channelOf(name);
    if (!channel) return false;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return false;
    for (const Observer* o = it->second; o; o = o->nextOfTarget)
        if (o->channel == channel) return true;
    return false;
}

void NotificationCenter::postNotification(std::string_view name, Ref* object) {
    if (recorder_) {
        auto rec = recorder_;
        rec(std::string(name), object);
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
            log("NotificationCenter: an observer of \"%s\" threw: %s", channel->name.c_str(), e.what());
        } catch (...) {
            log("NotificationCenter: an observer of \"%s\" threw", channel->name.c_str());
        }
        target->release();
    }
    --posting_;
    ENG_SAFE_RELEASE(object);
    if (!posting_) compactQueued();
}

}  // namespace eng
