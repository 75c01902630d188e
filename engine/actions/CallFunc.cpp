#include "engine/actions/CallFunc.h"

#include <exception>

#include "engine/base/Log.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

void CallFunc::update(float) {
    execute();
}

void CallFunc::execute() {
    if (!fn_) return;
    // Called through a copy: the function may destroy this action (and what it captured) by
    // stopping the node's actions.
    std::function<void()> fn = fn_;
    try {
        fn();
    } catch (const std::exception& e) {
        log("CallFunc: the callback threw: %s", e.what());
    } catch (...) {
        log("CallFunc: the callback threw");
    }
}

}  // namespace eng
