#pragma once

#include <string>

#include "data/proto/level_info.pb.h"

// The text form of a level file, one readable and diffable file per level:
//
//   # comment (also after any line)
//   id 1
//   target clear            clear | loong | nyan | coins, or the number 0..3
//   nyan none               none, "row col", or the stored number (row * 1000 + col)
//   nexts R B Y             the preset shooter queue (may be empty)
//   map                     then one line per board row, row 0 first:
//   R R B B . . Y Y G G R   even rows have 11 cells,
//    R B B . . Y Y G G R    odd rows 10 (the indent is only for the eye)
//
// Cells: "." empty; R B Y G P C O the colour balls red, blue, yellow, green, purple, cyan,
// orange; the same letters in lower case carry a dragon; "$" a big coin and "+" one of its six
// satellite cells; any integer is a kind word as it is.
class LevelSource {
public:
    // Parses `text`; false with a "line N: ..." message in `error`.
    static bool parse(const std::string& text, bubble::level_info& out, std::string& error);
};
