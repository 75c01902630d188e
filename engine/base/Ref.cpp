/*
 * Counts references and deletes the object when the count reaches zero; autorelease() leaves one
 * release to the current pool.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace eng {

Ref::~Ref() = default;

const std::shared_ptr<const char>& Ref::lifeToken() const {
    if (!lifeToken_) lifeToken_ = std::make_shared<const char>(0);
    return lifeToken_;
}

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a destroyed object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release of a destroyed object");
    // After a release that reaches zero, the caller's pointer dangles.
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

}  // namespace eng
