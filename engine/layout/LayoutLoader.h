#pragma once

#include <functional>
#include <string>

#include "engine/base/Data.h"

namespace eng {

class Node;
class Timeline;

// Builds node trees and timelines from layout documents (".csb" files holding the engine's JSON
// layout format: a node tree and a timeline). Every call builds a fresh, independent tree or
// timeline; a document is parsed once and built from again while its bytes stay the same. Bad
// input never stops the game: a missing file gives an empty node, a document that is not JSON
// gives an empty node, and a node of an unknown kind, a picture or a frame that is not there is
// reported once with the file and node path while the rest of the tree is built.
class LayoutLoader {
public:
    using NodeCallback = std::function<void(Node* node)>;

    // The tree's root (autoreleased, never null); `onNode` is called for every node created, root
    // and nested layouts included, after the node is set up and before its children are built.
    // `built`, when given, tells whether the tree came from the document (false: an empty stand-in
    // for a document that cannot be read).
    static Node* createNode(const Data& bytes, const std::string& source,
                            const NodeCallback& onNode = nullptr, bool* built = nullptr);
    static Node* createNode(const std::string& path, const NodeCallback& onNode = nullptr);

    // The document's timeline (autoreleased), or null when the document has none or cannot be read.
    static Timeline* createTimeline(const Data& bytes, const std::string& source);
    static Timeline* createTimeline(const std::string& path);

    // Tests: forget which problems were already logged and the layouts read and parsed so far.
    static void forgetReported();
};

}  // namespace eng
