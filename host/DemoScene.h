#pragma once

#include "engine/scene/Scene.h"

namespace host {

// What the binary shows until the game module is linked in: a few pictures and labels drawn by the
// engine, made in code so it needs no asset tree.
class DemoScene : public eng::Scene {
public:
    static DemoScene* create();
    bool init() override;
};

}  // namespace host
