#pragma once

#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/balls/BallTypes.h"

// The aim of a shot as plain numbers: the reflected path of an aim angle over the grid, the cell
// the ball comes to rest in, the ball it touches, the aim line's length and the air balls the
// path passes. The board turns the result into its tip ball and aim line; the level probe, the
// benchmark and the tests call it directly.
namespace board {

// The grid as the aim sees it: kind words by cell, 0 for an empty cell.
class AimGrid {
public:
    virtual ~AimGrid() = default;
    virtual int rowCount() const = 0;
    virtual int kindAt(int row, int col) const = 0;  // only asked for rows 0..rowCount-1
};

// The smallest angle from the horizontal that can be aimed: just above 20°.
constexpr double kMinAimAngle = 0.3490658529996091;
constexpr float kTipShowReach = 2.5f * 650.f;  // the tip hides this far sideways from the unfolded origin
constexpr float kMissedContact = -6.f;         // a distance that says the path misses the ball
constexpr int kMaxBounces = 64;                // a bound on the legs searched; far beyond any board

struct AimInput {
    float angle = 0.f;        // radians, 0 to the right, π/2 straight up
    int shotKind = 1;         // kind type of the ball being aimed
    eng::Vec2 origin;         // the shot's start in ball-layer space
    float windowTopY = 1e9f;  // the window's top edge in ball-layer space
    bool recordAir = true;    // list the air balls the path passes
};

struct AimResult {
    bool landed = false;                      // a landing cell was found (the shooter may fire)
    bool tipShown = false;                    // the landing cell is near enough to be shown
    _Pos landing;                             // where the ball comes to rest
    _Pos contact;                             // the ball it touches; (-1, -1) for a landing in row 0
    float distance = -1.f;                    // aim line length handed to the shooter; -1: full length
    bool lengthSent = false;                  // a length was handed over at all
    bool bounced = false;                     // the landing lies on a reflected leg
    bool laserPreview = false;                // the laser's straight path is to be previewed
    std::vector<eng::Vec2> walls;             // wall contacts, ball-layer space
    std::vector<std::pair<_Pos, float>> air;  // air balls on the path with their distances
};

bool angleAimable(float angle);  // the 20°..160° gate, tested in double precision
AimResult predictAim(const AimGrid& grid, const AimInput& in);

// Distance along the path (angle, from the origin) to its contact with a ball whose centre is at
// `rel` from the origin; kMissedContact when the path passes further than a radius (widened by
// 5 / sin(angle) to either side). `shifted` is told the centre used.
float shooterDistance(float angle, eng::Vec2 rel, eng::Vec2* shifted = nullptr);
// The two landing directions (area order) from the touched ball; empty when the path misses it.
std::vector<int> contactAreaId(float angle, eng::Vec2 rel);
// The landing cell for a contact on the ball at (row, col) in the listed directions; (-1, -1)
// when none is free. A cell is free below the rows in use, empty, or holding an unshielded air ball.
_Pos landingFromDirections(const AimGrid& grid, int row, int col, const std::vector<int>& dirs);
// A point relative to a cell centre lies inside the cell's hexagon.
bool hexContains(eng::Vec2 p);
// The cell whose hexagon holds the ball-layer point, near it; (-1, -1) when none does.
_Pos cellAtPoint(eng::Vec2 p);
// An unshielded air ball: shots pass through it.
bool isOpenAirBall(int kindWord);

// The cells of the same-colour group a colour ball landing in `landing` would clear (the landing
// cell first), or nothing when the group has fewer than `threshold` balls. Shielded balls and
// other kinds do not join; colour balls join by their colour or their second colour.
std::vector<_Pos> sameColourGroup(const AimGrid& grid, _Pos landing, int colour, int threshold);
// The occupied cells that nothing holds once `removed` are gone: a ball is held through its
// neighbours by the top row or by a knotted ball that still touches another ball.
std::vector<_Pos> looseCells(const AimGrid& grid, const std::vector<_Pos>& removed);

}  // namespace board
