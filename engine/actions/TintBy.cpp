/*
 * Reads the target's colour once at start, then sets each update to that colour plus the signed
 * offsets scaled by progress, so steps never accumulate.
 */
#include "engine/actions/TintBy.h"

#include "engine/scene/Node.h"

namespace eng {

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto shift = [t](uint8_t from, int16_t by) {
        // Worked in float and clamped before the cast, which would not saturate: 200 with +100
        // gives 250 at t = 0.5, and 300, held at 255, at t = 1.
        float v = from + by * t;
        v = v < 0.f ? 0.f : (v > 255.f ? 255.f : v);
        return static_cast<uint8_t>(v);
    };
    target_->setColor(Color3B(shift(from_.r, dr_), shift(from_.g, dg_), shift(from_.b, db_)));
}

TintBy* TintBy::reverse() const {
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}

}  // namespace eng
