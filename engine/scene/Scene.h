#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of what is on screen: a node the size of the design resolution, anchored at its
// bottom-left corner at the world origin. The director runs one scene at a time.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    Scene() = default;  // use create()
};

}  // namespace eng
