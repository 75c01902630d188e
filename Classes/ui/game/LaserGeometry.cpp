#include "ui/game/LaserGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"

namespace laser {

namespace {

using eng::kPi;
// Straight up, tan theta is huge: every rebound lies far beyond any line, and the bands stay finite.
constexpr float kMaxRise = 1.0e6f;

}  // namespace

Geometry compute(float theta, float length, float width, bool rebound) {
    Geometry g;
    const float rise = std::min(width * std::fabs(std::tan(theta)), kMaxRise);
    g.rise = rise;
    const float height = length * std::sin(theta);
    const bool pointsLeft = theta > kPi / 2.f;
    for (int i = 0; i < kSegmentCount; ++i) {
        Segment& s = g.segments[i];
        // Even segments run along the aim, odd ones along its mirror image.
        const float thetaI = (i % 2 == 0) ? kPi - theta : theta;
        const float tilt = 90.f - thetaI * 180.f / kPi;
        s.rotation = -tilt;
        s.x = width * static_cast<float>(i) * (tilt > 0.f ? 1.f : -1.f);
        if (rebound) {
            s.visible = true;
            s.stencilPosition = eng::Vec2(0.f, rise * (static_cast<float>(i) - 0.5f));
            s.stencilSize = eng::Size(width + kStencilMargin, rise);
        } else {
            s.visible = i == 0;
            s.stencilPosition = eng::Vec2(0.f, 0.f);
            s.stencilSize = eng::Size(width + kStencilMargin, kStraightHeight);
        }
        const float hitY = (static_cast<float>(i) + 0.5f) * rise;
        float hitX = (i % 2 == 0) ? width / 2.f : -width / 2.f;
        if (pointsLeft) hitX = -hitX;
        s.sparkPosition = eng::Vec2(hitX, hitY);
        s.sparkVisible = rebound && height > hitY;
    }
    g.end = eng::Vec2(length * std::cos(theta), height);
    if (!rebound) {
        g.endShown = true;
    } else if (2.5f * rise > height && width > 0.f) {
        float x = g.end.x;
        // At most three folds happen here: the line ends within its three segments.
        for (int guard = 0; guard < 8 && (x > width / 2.f || x < -width / 2.f); ++guard)
            x = x > width / 2.f ? width - x : -width - x;
        g.end.x = x;
        g.endShown = true;
    }
    return g;
}

}  // namespace laser
