#pragma once

#include <array>
#include <cstdint>

#include "engine/base/Color.h"

// A grid cell: row 0 is the top row; even rows have 11 cells (columns 0-10), odd rows 10
// (columns 0-9). (-1, -1) means no cell.
struct _Pos {
    int row = -1;
    int col = -1;
    _Pos() = default;
    _Pos(int r, int c) : row(r), col(c) {}
    bool operator==(const _Pos& o) const { return row == o.row && col == o.col; }
    bool operator!=(const _Pos& o) const { return !(*this == o); }
    bool operator<(const _Pos& o) const { return row != o.row ? row < o.row : col < o.col; }
};

// The colour ids held in a colour ball's value and second colour.
enum BallColorId : int {
    COLOR_NONE = 0,
    COLOR_RED = 1,
    COLOR_BLUE = 2,
    COLOR_YELLOW = 3,
    COLOR_GREEN = 4,
    COLOR_PURPLE = 5,
    COLOR_CYAN = 6,
    COLOR_ORANGE = 7,
};
constexpr int kBallColorCount = 8;

// The tint of each colour id, indexed by id.
const eng::Color3B& ballColorTint(int colorId);
const std::array<eng::Color3B, kBallColorCount>& ballColorTints();  // the whole table

// The six neighbour directions of a cell, clockwise from the left; the opposite of d is (d + 3) % 6.
enum CircumDir : int {
    CIRCUM_LEFT = 0,
    CIRCUM_UP_LEFT = 1,
    CIRCUM_UP_RIGHT = 2,
    CIRCUM_RIGHT = 3,
    CIRCUM_DOWN_RIGHT = 4,
    CIRCUM_DOWN_LEFT = 5,
};
constexpr int kCircumCount = 6;

// The fields of a kind word, the integer that names a ball in level files, the shooter's queue and
// the editor:
//   bits 0-5 kind type, 6-10 value (colour id, wood hits, arrow or slab direction), 11 dragon,
//   12-13 shield (0 none, 1 closed, 2 open), 14 random colour, 15-16 ice, 17 cloud,
//   18-22 second colour, 23 knot; 24-31 unused and kept as they are.
struct KindFields {
    int kindType = 0;
    int ballValue = 0;
    int loongState = 0;
    int defState = 0;
    int randState = 0;
    int iceState = 0;
    int cloudState = 0;
    int colorState = 0;
    int knotState = 0;
};

namespace kindword {
constexpr int kTypeShift = 0, kTypeBits = 6;
constexpr int kValueShift = 6, kValueBits = 5;
constexpr int kLoongShift = 11, kLoongBits = 1;
constexpr int kDefShift = 12, kDefBits = 2;
constexpr int kRandShift = 14, kRandBits = 1;
constexpr int kIceShift = 15, kIceBits = 2;
constexpr int kCloudShift = 17, kCloudBits = 1;
constexpr int kColorShift = 18, kColorBits = 5;
constexpr int kKnotShift = 23, kKnotBits = 1;

constexpr int field(int word, int shift, int bits) {
    return static_cast<int>((static_cast<uint32_t>(word) >> shift) & ((1u << bits) - 1u));
}
// The word with one field replaced; the other bits, the unused ones included, are kept.
constexpr int withField(int word, int shift, int bits, int value) {
    const uint32_t mask = ((1u << bits) - 1u) << shift;
    return static_cast<int>((static_cast<uint32_t>(word) & ~mask) |
                            ((static_cast<uint32_t>(value) << shift) & mask));
}

// Reads every field, normalised as the game reads them: shield 3 is closed (1), ice 2 and 3 are
// one layer, and a dragon ball has no second colour.
KindFields decode(int word);
// The word of the fields as they are given (no normalisation).
int encode(const KindFields& f);
// A colour ball of the colour id, as the next-ball chooser makes them.
constexpr int colorBall(int colorId) {
    return colorId * 64 + 1;
}
}  // namespace kindword
