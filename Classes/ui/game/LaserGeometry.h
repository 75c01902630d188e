#pragma once

#include <array>

#include "engine/base/Geometry.h"

// Where the aim line's pieces go for one aim: the straight part and two rebounds off the walls at
// x = +-W/2, each a straight segment whose clipping band shows only the stretch between two wall
// hits, the sparks at the wall hits and the end marker. Pure arithmetic, so the line can be checked
// without a scene.
namespace laser {

constexpr int kSegmentCount = 3;
constexpr float kBandWidth = 650.f;        // W, the distance between the walls
constexpr float kDefaultLength = 3000.f;   // L when the board reports none
constexpr float kStencilMargin = 65.f;     // the bands reach this much past the walls
constexpr float kStraightHeight = 1560.f;  // the one band of a line without rebound

struct Segment {
    float rotation = 0.f;  // degrees, clockwise
    float x = 0.f;         // where the segment starts, on the aim origin's line
    bool visible = false;
    eng::Vec2 stencilPosition;  // anchor (0.5, 0)
    eng::Size stencilSize;
    eng::Vec2 sparkPosition;  // the wall hit that ends the segment
    bool sparkVisible = false;
};

struct Geometry {
    std::array<Segment, kSegmentCount> segments;
    eng::Vec2 end;  // where the line ends, folded into the band
    bool endShown = false;
    float rise = 0.f;  // e = W |tan theta|, the height between two wall hits
};

// theta: the aim in radians, counter-clockwise from +x; length: the line's length L; width: W.
Geometry compute(float theta, float length, float width, bool rebound);

}  // namespace laser
