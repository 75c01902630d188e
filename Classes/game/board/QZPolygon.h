#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"

// The hit test of a board cell's hexagon (flat sides 32.5 from the centre, points 37.527767) and
// of regular n-gons of the same circumradius.
class QZPolygon {
public:
    static QZPolygon* getInstance();

    bool isIncludeBall(const eng::Vec2& p) const;  // p relative to the cell centre
    bool isInclude(const eng::Vec2& p, int n);     // false for n < 3

private:
    std::map<int, std::vector<eng::Vec2>> ngons_;
};
