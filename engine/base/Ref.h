#pragma once

#include <memory>

namespace eng {

// Intrusive reference counting shared by every engine and game object. A new object holds one
// reference; autorelease() hands that reference to the current pool, which drops it at the end of
// the frame, so an object nobody retained by then is destroyed.
class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return refCount_; }

    // A token that lives exactly as long as this object: WeakRef watches it.
    const std::shared_ptr<const char>& lifeToken() const;

    virtual ~Ref();

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned int refCount_ = 1;
    mutable std::shared_ptr<const char> lifeToken_;  // made on the first WeakRef
};

// A pointer that does not keep its object alive and reads null once the object is destroyed. For
// nodes that a view or manager looks up later but does not own: a child that may be removed, a
// view that may leave. Converts to and from a plain pointer, so it stands in map values and
// captures where a raw pointer was.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { reset(object); }  // NOLINT: implicit on purpose, like a raw pointer
    WeakRef& operator=(T* object) {
        reset(object);
        return *this;
    }
    void reset(T* object = nullptr) {
        object_ = object;
        token_ = object ? object->lifeToken() : std::weak_ptr<const char>();
    }
    T* get() const { return token_.expired() ? nullptr : object_; }
    operator T*() const { return get(); }  // NOLINT
    T* operator->() const { return get(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<const char> token_;
};

// Member-function callbacks on any ref-counted target (scheduler selectors, notification observers).
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFuncO = void (Ref::*)(Ref*);
#define schedule_selector(sel) static_cast<eng::SEL_SCHEDULE>(&sel)
#define callfuncO_selector(sel) static_cast<eng::SEL_CallFuncO>(&sel)

// Factories. A freshly made object whose init succeeded goes to the pool; one whose init failed
// is deleted and null comes back, so nothing leaks. For kinds made with constructor arguments,
// fields set before init, or an init of another name:
//     auto* a = new Animate();
//     return autoreleaseOrDelete(a, a->initWithAnimation(animation));
template <typename T>
T* autoreleaseOrDelete(T* obj, bool inited) {
    if (!inited) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// Construct with no arguments, init with `args`, autorelease; null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new T();
    return autoreleaseOrDelete(obj, obj->init(static_cast<Args&&>(args)...));
}

#define ENG_SAFE_RETAIN(p)    \
    do {                      \
        if (p) (p)->retain(); \
    } while (0)
#define ENG_SAFE_RELEASE(p)    \
    do {                       \
        if (p) (p)->release(); \
    } while (0)
#define ENG_SAFE_RELEASE_NULL(p) \
    do {                         \
        if (p) {                 \
            (p)->release();      \
            (p) = nullptr;       \
        }                        \
    } while (0)

}  // namespace eng
