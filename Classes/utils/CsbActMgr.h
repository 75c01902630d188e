#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

namespace eng {
class Node;
class Timeline;
}  // namespace eng

// Builds layout trees and fresh timelines from the cached bytes of layout files.
class CsbActMgr : public eng::Ref {
public:
    using NodeCallback = std::function<void(eng::Node* node)>;

    static CsbActMgr* getInstance();

    // The layout's root (autoreleased), or null for an empty path or a file that is not there.
    eng::Node* createNode(const std::string& path);
    // `built`, when given, tells whether the tree came from the file (false: missing or unreadable).
    eng::Node* createNode(const std::string& path, const NodeCallback& perNode, bool* built = nullptr);
    // A new timeline each call, so two nodes of one file animate on their own; null without one.
    eng::Timeline* createTimeLine(const std::string& path);

private:
    friend class eng::Singleton<CsbActMgr>;
    CsbActMgr() = default;
};
