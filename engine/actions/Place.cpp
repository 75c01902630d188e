/*
 * Sets the target's position to the stored point on update, whatever the progress value.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace eng {

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

}  // namespace eng
