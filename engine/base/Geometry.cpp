/*
 * Holds the shared geometry constants and the maths for rotating points, joining rectangles and
 * combining 2D affine transforms. A transform maps x to a*x + c*y + tx and y to b*x + d*y + ty.
 * The operations return new values and leave their operands alone.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace eng {

const Vec2 Vec2::ZERO{0.f, 0.f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0.f, 1.f};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.f, 0.f};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1.f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.f};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.f, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.f, 0.5f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};
const AffineTransform AffineTransform::IDENTITY{};

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float radians) const {
    Vec2 r = *this - pivot;
    float cs = std::cos(radians), sn = std::sin(radians);
    return pivot + Vec2(r.x * cs - r.y * sn, r.x * sn + r.y * cs);
}

// Empty rectangles are not skipped: joining ZERO with a 5x5 one at (10, 10) gives 15x15 from the
// origin.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation can make any of them an extreme. The result is
    // the upright bounding box, so a unit square turned 45 degrees becomes about 1.41 wide.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // Applies this transform first and then o, so swapping the operands generally changes the
    // result.
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A transform that flattens an axis, such as a scale by 0, has no inverse; identity is
    // returned instead of dividing by zero.
    if (det == 0.f) return IDENTITY;
    float inv = 1.f / det;
    // With scale 2 and tx 10, det is 4 and the new tx is 0.25 * (0 - 20) = -5, so x maps back as x
    // / 2 - 5.
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

AffineTransform AffineTransform::translate(float x, float y) const {
    AffineTransform t = *this;
    // The offset passes through the existing axes: under a scale of 2, moving by 5 adds 10 to tx.
    t.tx += a * x + c * y;
    t.ty += b * x + d * y;
    return t;
}

AffineTransform AffineTransform::scale(float sx, float sy) const {
    return {a * sx, b * sx, c * sy, d * sy, tx, ty};
}

AffineTransform AffineTransform::rotate(float radians) const {
    float sn = std::sin(radians), cs = std::cos(radians);
    // The rotation acts before the existing transform, so tx and ty stay unchanged.
    return {a * cs + c * sn, b * cs + d * sn, c * cs - a * sn, d * cs - b * sn, tx, ty};
}

}  // namespace eng
