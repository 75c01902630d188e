/*
 * Tests whether a point, relative to a cell centre, lies inside a hexagon or a regular polygon.
 * Polygon corners are computed on first use and kept per side count in the shared instance.
 */
#include "game/board/QZPolygon.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/base/Singleton.h"
#include "game/board/AimPredictor.h"

QZPolygon* QZPolygon::getInstance() {
    return eng::Singleton<QZPolygon>::get();
}

bool QZPolygon::isIncludeBall(const eng::Vec2& p) const {
    return board::hexContains(p);
}

bool QZPolygon::isInclude(const eng::Vec2& p, int n) {
    if (n < 3) return false;
    auto& poly = ngons_[n];
    if (poly.empty()) {
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * eng::kPiDouble * i / n;
            poly.emplace_back(static_cast<float>(32.5 * std::cos(a)), static_cast<float>(32.5 * std::sin(a)));
        }
    }
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const eng::Vec2& a = poly[i];
        const eng::Vec2& b = poly[(i + 1) % n];
        if (a.y == b.y) continue;
        // The half-open range counts a corner shared by a rising pair of edges once. For n = 4 and
        // p = (0, 10), the ray to the right crosses one edge, near x = 22.5, so the point is
        // inside.
        if (std::min(a.y, b.y) <= p.y && p.y < std::max(a.y, b.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}
