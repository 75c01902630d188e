#pragma once

namespace eng {

class Node;

namespace ui {

// Copies the nodes a widget template holds, so a cloned list row or cell looks like its model:
// widgets clone themselves; plain nodes, sprites, nine-slice sprites and labels are copied here.
class NodeCloner {
public:
    // A copy of the node and its subtree; null (logged once per kind) for a kind that cannot be
    // copied.
    static Node* cloneNode(const Node* model);
    // The properties every node has: place, size, look, identity.
    static void copyNodeProperties(const Node* model, Node* copy);
    static void cloneChildren(const Node* model, Node* copy);
};

}  // namespace ui
}  // namespace eng
