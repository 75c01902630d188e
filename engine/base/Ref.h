#pragma once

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

    virtual ~Ref();

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned int refCount_ = 1;
};

// Member-function callbacks on any ref-counted target (scheduler selectors, notification observers).
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFuncO = void (Ref::*)(Ref*);
#define schedule_selector(sel) static_cast<eng::SEL_SCHEDULE>(&sel)
#define callfuncO_selector(sel) static_cast<eng::SEL_CallFuncO>(&sel)

// Factories: construct, init, autorelease; null (and nothing leaked) when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new T();
    if (obj->init(static_cast<Args&&>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

#define ENG_SAFE_RETAIN(p) \
    do {                   \
        if (p) (p)->retain(); \
    } while (0)
#define ENG_SAFE_RELEASE(p) \
    do {                    \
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
