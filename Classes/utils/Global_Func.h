#pragma once

// The game's small shared functions: the toast, keyed one-shot delays, greying, moving a node to
// another parent without a jump, reading data files, splitting texts, the button press animation
// and the analytics shortcuts.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Data.h"

namespace eng {
class Node;
class Sprite;
namespace ui {
class Widget;
}
}  // namespace eng

// The name of the toast node on the running scene; while it is there no other toast shows.
constexpr const char* kToastNodeName = "toast_tip_node";
constexpr float kToastWrapWidth = 480.f;

// A short message over everything on the running scene for 2.8 s, then `done`; one at a time (a
// toast asked for while one shows is dropped, its `done` never runs).
void showToast(const std::string& text, std::function<void()> done = nullptr);

// Runs `fn` once after `seconds` on the node's timers (the running scene's when null). It is dropped
// unrun when the node's timers go, so a view that passes itself never hears from it after it left.
void delay_func(std::function<void()> fn, float seconds, eng::Node* node = nullptr);

void node_gray(eng::Node* node, bool grey);  // its pictures and image views, and its children's
void sprite_gray(eng::Sprite* sprite, bool grey);

// Moves the node under `newParent` at depth z, keeping its place on screen and its running actions
// and timers; false, with nothing changed, for a missing node, new parent or old parent.
bool changeParentNode(eng::Node* node, eng::Node* newParent, int z);

// Reads the data file at the resource root (never along the search paths) and hands its text to
// `done` before returning; an empty text for a missing file. Nothing at all when `done` is empty.
void asyn_load_string(const std::string& path, std::function<void(const std::string&)> done);
// Reads a whole file along the search paths; a missing file is logged and leaves `out` empty.
void collect_data(const std::string& path, eng::Data& out);

// The pieces between the separators, in order, empty ones included ("a//b" gives a, "", b).
std::vector<std::string> split(const std::string& text, const std::string& separator);

// The press animation of a layout button: down to 0.9 on touch, back to 1.0 on release or cancel.
void widget_click_anim(eng::ui::Widget* widget);

void logEventCoinSource(int itemId, int quantity, const std::string& source, int level);
void logEventCostCoinSource(int itemId, int quantity, const std::string& consume, int level);
void logEventUseProp(int itemId, int quantity, const std::string& item, int level);
void logEventStartLevel(int level, int ballsLeft, int retry, const std::string& retryWay);
