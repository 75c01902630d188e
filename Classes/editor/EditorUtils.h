#pragma once

#include <string>

#include "engine/base/Color.h"

namespace eng {
class Node;
}
class BaseBall;

// Small helpers the editor's panels share.
namespace editor {

// The node at a slash path under `from`, looking into scroll views' inner containers; null when absent.
eng::Node* findNode(eng::Node* from, const std::string& path);
// A whole decimal number above 0 (spaces around it allowed); false for anything else.
bool parsePositive(const std::string& text, long& out);
// A colour ball without a colour shows the palette's blank ball, which the game's sheet lacks.
void showBlankColour(BaseBall* ball);
// The editor's message box: the text under its title, with one OK button, over the running scene.
void showMessageBox(const std::string& text, const std::string& title);

// The dark blue of the editor's texts.
const eng::Color4B kInk(42, 53, 80, 255);

constexpr const char* kMessageBoxName = "editorMessageBox";
constexpr const char* kBlankColourFrame = "res/game/img/bubbles/color00.png";

}  // namespace editor
