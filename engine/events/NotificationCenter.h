#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Named notifications between components, with an optional ref-counted payload. An observer is a
// (target, name) pair with a selector or a function, and an optional object filter: when set, only
// posts carrying that very object reach it.
//
// A post calls the observers registered when it began, in registration order. An observer removed
// during a post (its own or another's, or because its target node was destroyed) is skipped; the
// list is compacted after the outermost post. Adding the same (target, name, object) again is
// ignored.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();  // tests: forget every observer and the recorder

    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object = nullptr);
    void addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                     Ref* object = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    int removeAllObservers(Ref* target);  // how many were removed
    bool hasObserver(const Ref* target, const std::string& name) const;
    size_t observerCount() const;

    void postNotification(const std::string& name, Ref* object = nullptr);

    // Test hook: told the name and payload of every post, before any observer runs.
    using PostRecorder = std::function<void(const std::string& name, Ref* object)>;
    void setPostRecorder(PostRecorder recorder) { recorder_ = std::move(recorder); }

private:
    struct Observer {
        Ref* target = nullptr;
        SEL_CallFuncO selector = nullptr;
        std::function<void(Ref*)> callback;
        std::string name;
        Ref* object = nullptr;
        bool dead = false;
    };

    bool exists(const Ref* target, const std::string& name, const Ref* object) const;
    void compact();

    std::vector<Observer*> observers_;
    PostRecorder recorder_;
    int posting_ = 0;
    bool hasDead_ = false;
};

}  // namespace eng
