/*
 * Follows an aim angle upwards over the grid, leg by leg between the walls, until a ball or the
 * top row stops it, and fills an AimResult with landing, contact, length and wall points.
 * predictAim checks the angle and runs Search, whose validAuth judges one cell at a time; its
 * shooterDistance, contactAreaId and landingFromDirections calls turn a touched ball into a free
 * neighbouring cell. Rows count downwards from y = 0, so a higher row index lies lower. The group
 * and loose-cell searches at the end are separate flood fills over the same grid.
 */
#include "game/board/AimPredictor.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "game/board/BoardGeometry.h"

namespace board {

namespace {
constexpr int kKindAir = 11;
constexpr int kKindBoosterFirst = 23;
constexpr int kKindPropBomb = 23;
constexpr int kKindPropClear = 25;
constexpr int kKindLaser = 26;
constexpr int kKindColor = 1;
using eng::kPi;

int kindType(int word) {
    // The low six bits hold the kind: 75 & 63 gives 11, an air ball.
    return word & 63;
}
int shieldOf(int word) {
    // Bits 12 and 13 hold the shield state; 3 is read as 1, so both count as shielded.
    const int d = (word >> 12) & 3;
    return d == 3 ? 1 : d;
}
float safeSqrt(float v) {
    // Rounding can leave a tangent's square a hair below zero; that is a touch, not a miss.
    return std::sqrt(std::max(0.f, v));
}

// Second landing direction by sector, for legs to the right (angle < 90°) and to the left.
constexpr int kSecondDirRight[6] = {1, 2, 1, 2, 3, 5};
// Both tables are indexed by the contact sector, which is itself the first direction tried; the
// entry is the fallback when that cell is taken.
constexpr int kSecondDirLeft[6] = {0, 2, 3, 4, 3, 4};

struct Search {
    const AimGrid& grid;
    const AimInput& in;
    AimResult& out;

    // lengthSent tells a deliberate -1 from the default -1 of a result for which nothing was sent.
    void send(float length) {
        out.distance = length;
        out.lengthSent = true;
    }
    void recordAir(_Pos cell, float d) {
        if (!in.recordAir) return;
        out.air.emplace_back(cell, d);
    }
    void recordAirAtLanding(_Pos cell, eng::Vec2 origin) {
        if (!in.recordAir || cell.row < 0 || cell.row >= grid.rowCount()) return;
        const int w = grid.kindAt(cell.row, cell.col);
        if (!isOpenAirBall(w)) return;
        // The path may just have recorded this same cell, which must not be listed twice.
        if (!out.air.empty() && out.air.back().first == cell) return;
        const eng::Vec2 tip = cellCentre(cell.row, cell.col);
        out.air.emplace_back(cell, (tip - origin).length() - kBallRadius);
    }

    // One candidate cell against the path of this leg.
    bool validAuth(int row, int col, float angle, eng::Vec2 origin) {
        const int k = in.shotKind;
        const int w = grid.kindAt(row, col);
        const bool present = w != 0;
        if (k >= kKindBoosterFirst && cellY(row) > in.windowTopY + kBallRadius) {
            send(-1.f);
            return false;
        }
        if (k == kKindLaser && present) {
            out.landing = _Pos(row, col);
            out.laserPreview = true;
            send(shooterDistance(angle, cellCentre(row, col) - origin));
            out.tipShown = true;
            return true;
        }
        if (!present || (row == 0 && isOpenAirBall(w))) {
            if (row != 0) return false;
            if (grid.rowCount() <= 0) return false;
            // The column comes from where the path crosses y = 0, the height of row 0, and not
            // from the candidate cell.
            const float c0 = ((0.f - origin.y) / std::tan(angle) + origin.x + 357.5f) / kColPitch;
            const int c = static_cast<int>(c0);
            // c0 is tested as well as c because the cast turns -0.5 into 0.
            if (c0 < 0.f || c < 0 || c > 10) return false;
            const int wc = grid.kindAt(0, c);
            if (wc != 0 && kindType(wc) != kKindAir) return false;
            const eng::Vec2 p = eng::Vec2(kColPitch * c - kHalfWallSpan, 0.f) - origin;
            const float d = p.length();
            const float delta = std::atan2(p.y, p.x) - angle;
            const float side = d * std::sin(std::fabs(delta));
            send(d * std::cos(delta) + safeSqrt(kBallRadius * kBallRadius - side * side));
            // These kinds stop here with no landing cell, so accept leaves landed false.
            if (k == kKindPropBomb || k == kKindPropClear || k == kKindLaser) return true;
            out.landing = _Pos(0, c);
            recordAirAtLanding(out.landing, origin);
            out.tipShown = std::fabs(cellX(0, c) - origin.x) <= kTipShowReach;
            return true;
        }
        const eng::Vec2 p = cellCentre(row, col) - origin;
        const float d = shooterDistance(angle, p);
        if (kindType(w) == kKindAir && shieldOf(w) != 1) {
            recordAir(_Pos(row, col), d);
            return false;
        }
        send(d);
        out.contact = _Pos(row, col);
        _Pos tip;
        // Ordinary shots rest beside the touched ball, while the higher kinds take the touched
        // cell itself.
        if (k <= 21) {
            tip = landingFromDirections(grid, row, col, contactAreaId(angle, p));
        } else {
            // The shot stops at this ball and keeps the contact, but has no landing.
            if (k == kKindPropClear && (kindType(w) != kKindColor || shieldOf(w) == 1)) return true;
            tip = _Pos(row, col);
            if (k == kKindLaser) out.laserPreview = true;
        }
        // Either the path missed the ball or both directions are blocked, so the contact is
        // withdrawn and the search goes on.
        if (tip.row < 0) {
            out.contact = _Pos();
            return false;
        }
        out.landing = tip;
        out.tipShown = std::fabs(cellX(row, col) - origin.x) <= kTipShowReach;
        recordAirAtLanding(tip, origin);
        return true;
    }

    bool run() {
        float angle = in.angle;
        float x0 = 0.f;
        // The height gained while crossing from wall to wall; at 45° it equals the wall span.
        const float legHeight = std::fabs(kWallSpan * std::tan(angle));
        // The first leg starts from the middle, so it gains just half of that height; later legs
        // add a full one each.
        float legTopY = in.origin.y + legHeight / 2.f + kBallRadius;
        const int rows = grid.rowCount();
        for (int leg = 0; leg <= kMaxBounces; ++leg) {
            if (x0 != 0.f && (std::fabs(x0) - kHalfWallSpan) * std::tan(angle) >
                                 static_cast<float>(std::max(rows, 11)) * kRowPitch - in.origin.y) {
                send(-1.f);
                return false;
            }
            // Each bounce is handled by moving the origin sideways and mirroring the angle, at
            // unchanged height. A shot to the right starts at 0, then continues from +span heading
            // left, then from -2 spans heading right.
            const eng::Vec2 origin(x0, in.origin.y);
            const float s = std::sin(angle);
            // Half the width the moving ball covers on a horizontal line: one radius at 90°, two
            // at 30°.
            const float r = std::fabs(kBallRadius / s);
            const float t = std::tan(angle);
            // The path rises, so going from the bottom row upwards meets the nearer balls first.
            for (int row = rows - 1; row >= 0; --row) {
                const float yt = cellY(row);
                if (in.shotKind != kKindLaser && yt > legTopY) break;
                const float x = x0 + (yt - in.origin.y) / t;
                // Rows where this leg's line is outside the walls belong to another leg.
                if (!(x + kHalfWallSpan + r >= 0.f && x - kHalfWallSpan - r <= 0.f)) continue;
                // Even rows begin one radius further left than odd ones, and the column range has
                // to shift with them.
                const float m = (row & 1) ? 0.f : -kBallRadius;
                const float right = x + kHalfWallSpan + (r - kBallRadius) + 5.f / s - m;
                if (right < 0.f) continue;
                const int last = std::min(rowWidth(row) - 1, static_cast<int>(std::floor(right / kColPitch)));
                const int first = std::max(
                    0, static_cast<int>((x + kHalfWallSpan - (r - kBallRadius) - m - 5.f / s) / kColPitch));
                // Columns are tried in the direction of travel, because the first accepted cell
                // wins.
                if (angle < kPi / 2.f) {
                    for (int col = first; col <= last; ++col)
                        if (validAuth(row, col, angle, origin)) return accept(x0);
                } else {
                    for (int col = last; col >= first; --col)
                        if (validAuth(row, col, angle, origin)) return accept(x0);
                }
            }
            // The laser does not bounce, so one leg is all it gets.
            if (in.shotKind == kKindLaser) {
                send(-1.f);
                return false;
            }
            legTopY += legHeight;
            const bool right = angle < kPi / 2.f;
            x0 = right ? std::fabs(x0) + kWallSpan : -(std::fabs(x0) + kWallSpan);
            // x0 is already the next origin here: after the first bounce it is one span, which
            // puts the contact half a span times the slope above the start.
            out.walls.emplace_back(right ? kHalfWallSpan : -kHalfWallSpan,
                                   in.origin.y + (std::fabs(x0) - kWallSpan / 2.f) * std::fabs(t));
            angle = kPi - angle;
        }
        send(-1.f);
        return false;
    }

    bool accept(float x0) {
        // x0 is 0 on the first leg alone, so any other value means a reflection.
        out.bounced = x0 != 0.f;
        out.landed = out.landing.row >= 0;
        return true;
    }
};
}  // namespace

bool isOpenAirBall(int word) {
    return kindType(word) == kKindAir && shieldOf(word) != 1;
}

bool angleAimable(float angle) {
    const double a = static_cast<double>(angle);
    // The float is widened first, so both ends are compared with the limit in double precision.
    return !(a < kMinAimAngle || (eng::kPiDouble - a) < kMinAimAngle);
}

AimResult predictAim(const AimGrid& grid, const AimInput& in) {
    AimResult out;
    if (!angleAimable(in.angle)) return out;
    Search search{grid, in, out};
    search.run();
    return out;
}

float shooterDistance(float angle, eng::Vec2 rel, eng::Vec2* shifted) {
    const float s = std::sin(angle);
    auto attempt = [angle](eng::Vec2 p, float* result) {
        const float phi = std::atan2(p.y, p.x);
        const float d = p.length();
        // The perpendicular distance from the ball's centre to the path. At 0 the contact lies one
        // radius before the centre; at a full radius the path just touches beside it.
        const float side = d * std::sin(std::fabs(angle - phi));
        if (side > kBallRadius) return false;
        *result = d * std::cos(angle - phi) - safeSqrt(kBallRadius * kBallRadius - side * side);
        return true;
    };
    float result = 0.f;
    // The true centre goes first, so the shifted ones matter for near misses alone. The shift is 5
    // at 90° and 10 at 30°; the angle's sine must not be 0.
    const eng::Vec2 tries[3] = {rel, eng::Vec2(rel.x - 5.f / s, rel.y), eng::Vec2(rel.x + 5.f / s, rel.y)};
    for (const auto& p : tries) {
        if (attempt(p, &result)) {
            if (shifted) *shifted = p;
            return result;
        }
    }
    return kMissedContact;
}

std::vector<int> contactAreaId(float angle, eng::Vec2 rel) {
    eng::Vec2 p;
    const float l = shooterDistance(angle, rel, &p);
    if (l == kMissedContact) return {};
    const eng::Vec2 c(l * std::cos(angle), l * std::sin(angle));
    // The direction from the ball to the touching shot, counted from straight up and cut into 60°
    // sectors. A contact at -45° gives 225° and so sector 3, with fallback 2 for a leg to the
    // right and 4 for one to the left.
    float psi = std::atan2(c.y - p.y, c.x - p.x) - kPi / 2.f;
    while (psi < 0.f) psi += 2.f * kPi;
    while (psi >= 2.f * kPi) psi -= 2.f * kPi;
    // Rounding just below a full turn could yield 6, which would run past the tables.
    const int o = std::min(5, static_cast<int>(psi * 3.f / kPi));
    const int a = angle < kPi / 2.f ? kSecondDirRight[o] : kSecondDirLeft[o];
    return {o, a};
}

_Pos landingFromDirections(const AimGrid& grid, int row, int col, const std::vector<int>& dirs) {
    for (int d : dirs) {
        if (d < 0 || d > 5) continue;
        const _Pos off = areaPosOffset(row, d);
        const _Pos n(row + off.row, col + off.col);
        if (n.row < 0 || n.col < 0 || n.col > rowWidth(n.row) - 1) continue;
        if (n.row >= kMaxRows) continue;  // the grid ends at 300 rows
        // This comes before kindAt, which accepts rows in use only.
        if (n.row >= grid.rowCount()) return n;
        const int w = grid.kindAt(n.row, n.col);
        if (w == 0 || isOpenAirBall(w)) return n;
    }
    return _Pos();
}

bool hexContains(eng::Vec2 p) {
    static const eng::Vec2 kHex[6] = {{32.5f, 18.763885f},   {0.f, 37.527767f},  {-32.5f, 18.763885f},
                                      {-32.5f, -18.763891f}, {0.f, -37.527767f}, {32.5f, -18.763891f}};
    bool inside = false;
    for (int i = 0; i < 6; ++i) {
        const eng::Vec2& a = kHex[i];
        const eng::Vec2& b = kHex[(i + 1) % 6];
        if (a.y == b.y) continue;
        // Counting the lower end but not the upper makes a corner shared by two edges count once.
        // For the centre (0, 0) just the right-hand edge lies to its right, one crossing, so it is
        // inside.
        if (std::min(a.y, b.y) <= p.y && p.y < std::max(a.y, b.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

_Pos cellAtPoint(eng::Vec2 p) {
    // Hexagons of neighbouring rows interlock, so the estimate is checked with one row and one
    // column to either side.
    const int i0 = static_cast<int>(std::ceil(p.y / -kRowPitch));
    for (int r = i0 - 1; r <= i0 + 1; ++r) {
        if (r < 0 || r >= kMaxRows) continue;
        const int j = static_cast<int>((p.x - cellX(r, 0)) / kColPitch);
        for (int c = j - 1; c <= j + 1; ++c) {
            if (c < 0 || c >= rowWidth(r)) continue;
            if (hexContains(p - cellCentre(r, c))) return _Pos(r, c);
        }
    }
    return _Pos();
}

namespace {
// Cells of the rows in use, flattened; used as visit marks.
struct CellMarks {
    // Must stay declared before marks, whose size is computed from it during construction.
    int rows;
    std::vector<unsigned char> marks;
    explicit CellMarks(int r) : rows(std::max(0, r)), marks(static_cast<size_t>(rows * kMaxCols), 0) {}
    bool inside(_Pos p) const { return p.row >= 0 && p.row < rows && p.col >= 0 && p.col < rowWidth(p.row); }
    unsigned char& at(_Pos p) { return marks[static_cast<size_t>(p.row * kMaxCols + p.col)]; }
};
}  // namespace

std::vector<_Pos> sameColourGroup(const AimGrid& grid, _Pos landing, int colour, int threshold) {
    // The landing cell may lie below the rows in use, so the marks reach at least that far.
    CellMarks seen(std::max(grid.rowCount(), landing.row + 1));
    std::vector<_Pos> group;
    if (!seen.inside(landing)) return group;
    group.push_back(landing);
    seen.at(landing) = 1;
    // The group is also the queue: cells appended here are visited later by index, which stays
    // valid when the vector grows.
    for (size_t i = 0; i < group.size(); ++i)
        for (int d = 0; d < kCircumCount; ++d) {
            const _Pos n = neighbourCell(group[i], d);
            // The marks can have more rows than the grid, so the row is checked again before
            // kindAt.
            if (!seen.inside(n) || seen.at(n) || n.row >= grid.rowCount()) continue;
            const int w = grid.kindAt(n.row, n.col);
            const KindFields f = kindword::decode(w);
            if (w == 0 || f.kindType != kKindColor || f.defState == 1) continue;
            if (f.ballValue != colour && f.colorState != colour) continue;
            seen.at(n) = 1;
            group.push_back(n);
        }
    // The landing cell counts too: with a threshold of 3, it and one matching neighbour make 2 and
    // clear nothing.
    if (static_cast<int>(group.size()) < threshold) group.clear();
    return group;
}

std::vector<_Pos> looseCells(const AimGrid& grid, const std::vector<_Pos>& removed) {
    const int rows = grid.rowCount();
    CellMarks gone(rows), held(rows);
    for (const _Pos& p : removed)
        if (gone.inside(p)) gone.at(p) = 1;
    // The bounds check has to come first, since neighbours may lie outside the grid.
    auto occupied = [&](_Pos p) { return gone.inside(p) && !gone.at(p) && grid.kindAt(p.row, p.col) != 0; };
    std::vector<_Pos> frontier;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < rowWidth(r); ++c) {
            const _Pos p(r, c);
            if (!occupied(p)) continue;
            bool seed = r == 0;
            // A knotted ball holds itself up while a neighbour remains; removed neighbours no
            // longer count, so one left alone becomes loose.
            if (!seed && kindword::decode(grid.kindAt(r, c)).knotState) {
                for (int d = 0; d < kCircumCount && !seed; ++d) seed = occupied(neighbourCell(p, d));
            }
            if (seed) {
                held.at(p) = 1;
                frontier.push_back(p);
            }
        }
    // Spreads the hold from the seeds through touching balls; whatever stays unmarked is loose.
    for (size_t i = 0; i < frontier.size(); ++i)
        for (int d = 0; d < kCircumCount; ++d) {
            const _Pos n = neighbourCell(frontier[i], d);
            if (!occupied(n) || held.at(n)) continue;
            held.at(n) = 1;
            frontier.push_back(n);
        }
    std::vector<_Pos> loose;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < rowWidth(r); ++c)
            if (occupied(_Pos(r, c)) && !held.at(_Pos(r, c))) loose.emplace_back(r, c);
    return loose;
}

}  // namespace board
