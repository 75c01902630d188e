#pragma once

namespace eng {

// The one process-wide instance of T, for a class's getInstance / destroyInstance calls: made on
// first use, rebuilt or dropped only when asked. Nothing destroys it at exit, so a destructor that
// runs then may still reach it. A class with a private constructor befriends Singleton<T>.
template <typename T>
class Singleton {
public:
    // The instance, made when there is none; `onMade(T&)` runs once on a new one, after it is the
    // instance (so what it calls may already ask for it).
    static T* get() {
        return get([](T&) {});
    }
    template <typename OnMade>
    static T* get(OnMade&& onMade) {
        T*& instance = slot();
        if (!instance) {
            instance = new T();
            onMade(*instance);
        }
        return instance;
    }

    // A new instance replaces the old one, which is deleted only once the new one is in place, so
    // the two never share an address and what the new one's constructor asks for is still there.
    static T* rebuild() {
        T* old = slot();
        slot() = new T();
        delete old;
        return slot();
    }

    static T* existing() { return slot(); }  // null when none was made (never makes one)

    // Empties the slot and hands the instance over (null when none): for a class whose teardown is
    // its own (a released Ref, a delete that must wait for a running call). The next get makes a
    // new one.
    static T* take() {
        T* old = slot();
        slot() = nullptr;
        return old;
    }

    // Deletes the instance; it stays the instance while its destructor runs, so what that calls
    // finds it and not a new one. The next get makes a new one.
    static void destroy() {
        delete slot();
        slot() = nullptr;
    }

private:
    static T*& slot() {
        static T* instance = nullptr;
        return instance;
    }
};

}  // namespace eng
