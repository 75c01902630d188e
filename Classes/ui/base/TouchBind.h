#pragma once

// Touch binding of plain nodes: a one-by-one listener with default press and release steps, and
// the click made of them that dialogs use for close buttons and the game manager for blockers.
#include <functional>

namespace eng {
class Event;
class Node;
class Touch;
}  // namespace eng

using TouchBeganFn = std::function<bool(eng::Touch*, eng::Event*)>;
using TouchFn = std::function<void(eng::Touch*, eng::Event*)>;

// Registers a listener on the node (scene-graph priority). An empty began step is the default
// press (scale 0.95 and claim when the touch is inside), an empty ended step the default release
// (scale 1.0); empty moved and cancelled steps stay empty. Nothing for a null node.
void bind_touch_events(eng::Node* node, bool swallow, TouchBeganFn began, TouchFn moved, TouchFn ended,
                       TouchFn cancelled);

// Makes a plain node clickable: the callback runs when a press inside is released inside.
// Nothing for a null node or an empty callback.
void bind_click_event(eng::Node* node, bool swallow, std::function<void()> callback, bool pressScale);

// Whether the touch lies on the node: its content rectangle, or 64 x 64 from its origin corner
// when it has no size.
bool touch_hits_node(eng::Node* node, eng::Touch* touch);
