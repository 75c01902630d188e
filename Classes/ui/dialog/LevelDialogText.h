#pragma once

// Text helpers shared by the level dialogs: bitmap-font numbers, digit-picture texts that replace
// a layout placeholder, the centred caption-and-number pair and a safe "%d" substitution for
// translated texts.
#include <string>

namespace eng {
class Node;
}
class BaseView;
class SpriteText;

// Writes the text into a bitmap-font label (TextBMFont or Label) with the extra kerning.
void setBitmapText(eng::Node* label, const std::string& text, float kerning);

// The child `name` of `parent` shown as digit pictures of the font: the layout's placeholder is
// replaced the first time, later calls only change the text. Null when the child is missing.
SpriteText* setDigitText(BaseView* view, eng::Node* parent, const std::string& name, const std::string& font,
                         const std::string& text, float kerning);

// A booster pack's card of a shop dialog: the strike-through over the old price, the old price
// (`fullPrice`), the discount text and the pack size "x<size>", in the booster dialogs' fonts.
void fillPackCard(BaseView* view, eng::Node* card, int size, int fullPrice, const std::string& discount);

// Centres two labels side by side around x = 0 with `gap` between them (their scaled widths
// and anchors taken into account).
void centrePair(eng::Node* left, eng::Node* right, float gap);

// The translated format with its first "%d" replaced by the number; every other '%' is left as
// text, so a broken translation can never read arguments that are not there.
std::string formatWithNumber(const std::string& format, int number);

// "%02d:%02d" of the seconds' minutes (modulo 60) and seconds; hours are not shown.
std::string minutesSeconds(long long seconds);
