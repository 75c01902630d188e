#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/FreeListAllocator.h"
#include "engine/base/Ref.h"

namespace eng {

// Named notifications between components, with an optional ref-counted payload. An observer is a
// (target, name) pair with a selector or a function, and an optional object filter: when set, only
// posts carrying that very object reach it.
//
// A post calls the observers of its name registered when it began, in registration order. An
// observer removed during a post (its own or another's, or because its target node was destroyed)
// is skipped; one added during a post waits for the next. Adding the same (target, name, object)
// again is ignored.
//
// Observers are kept per name and per target, so adding, removing and asking cost the same however
// many observers the centre holds (a board of thousands of balls), and a post costs the observers
// of its own name. Names are taken as views: a literal name costs no copy.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();  // tests: forget every observer and the recorder

    void addObserver(Ref* target, SEL_CallFuncO selector, std::string_view name, Ref* object = nullptr);
    void addObserver(Ref* target, std::function<void(Ref*)> callback, std::string_view name,
                     Ref* object = nullptr);
    void removeObserver(Ref* target, std::string_view name);
    // removeObserver(target, name) then addObserver(...) in one look-up: the target's earlier
    // observers of the name go, and the new one comes last in the name's order. A node entering
    // the scene observes its names again this way.
    void observeAgain(Ref* target, SEL_CallFuncO selector, std::string_view name, Ref* object = nullptr);
    int removeAllObservers(Ref* target);  // how many were removed
    bool hasObserver(const Ref* target, std::string_view name) const;
    size_t observerCount() const { return live_; }

    void postNotification(std::string_view name, Ref* object = nullptr);

    // Test hook: told the name and payload of every post, before any observer runs.
    using PostRecorder = std::function<void(const std::string& name, Ref* object)>;
    void setPostRecorder(PostRecorder recorder) { recorder_ = std::move(recorder); }

private:
    struct Channel;
    struct Observer {
        Ref* target = nullptr;
        SEL_CallFuncO selector = nullptr;
        std::function<void(Ref*)> callback;
        Channel* channel = nullptr;
        Ref* object = nullptr;
        Observer* nextOfTarget = nullptr;  // the target's other live observers
        bool dead = false;
    };
    // The observers of one name in registration order. Removed ones stay in place, marked dead,
    // until the list is compacted outside every post, so a post may walk it by index while its
    // callbacks add and remove observers.
    struct Channel {
        std::string name;
        std::vector<Observer*> list;
        size_t dead = 0;
        bool queued = false;  // waits in toCompact_ for the outermost post to end
    };

    Channel* channelOf(std::string_view name) const;
    Channel* lookUp(std::string_view name) const;  // by hashing, then remembered as recent
    Channel& channelFor(std::string_view name);
    bool exists(const Ref* target, const Channel* channel, const Ref* object) const;
    Observer* make(Ref* target, Ref* object);
    void add(Observer* o, std::string_view name);
    // Joins `o` to the end of the name's list and to the front of its target's chain.
    void link(Observer* o, Channel& channel, Observer*& targetFirst);
    // Takes the target's observers of the channel out of its list and kills them.
    void killOfChannel(Observer*& first, const Channel* channel);
    void recycle(Observer* o);
    void kill(Observer* o);
    void compact(Channel& c);
    void compactQueued();

    // The last names looked up, by where their characters lie: the game names its notifications
    // with literals, so a ball entering the scene finds its three channels without hashing.
    struct Recent {
        const char* data = nullptr;
        size_t size = 0;
        Channel* channel = nullptr;
    };
    mutable Recent recent_[4];
    mutable unsigned nextRecent_ = 0;

    // Keyed by a view of the channel's own name, which lives as long as the channel.
    std::unordered_map<std::string_view, std::unique_ptr<Channel>> channels_;
    // The first of each target's live observers.
    std::unordered_map<const Ref*, Observer*, std::hash<const Ref*>, std::equal_to<const Ref*>,
                       FreeListAllocator<std::pair<const Ref* const, Observer*>>>
        byTarget_;
    std::vector<Channel*> toCompact_;
    // Swept observers kept for reuse: a board's balls leave and enter by the thousand.
    std::vector<Observer*> spare_;
    size_t live_ = 0;
    PostRecorder recorder_;
    int posting_ = 0;
};

}  // namespace eng
