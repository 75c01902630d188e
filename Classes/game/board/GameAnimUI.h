#pragma once

#include <functional>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

class BaseBall;

// The board's pool of clear effects, one kind per clear-effect type 0 to 11; every ball reaches
// it through the game manager. The effects' pictures come with the ball animations.
class GameAnimUI : public eng::Node {
public:
    static GameAnimUI* create();

    void setClearRotation(float degrees) { clearRotation_ = degrees; }
    float getClearRotation() const { return clearRotation_; }
    void setClearColor(const eng::Color3B& color) { clearColor_ = color; }
    // Plays the clear effect of the type at the ball; `done` runs when it ends.
    void playClearAnim(BaseBall* ball, int type, std::function<void()> done);
    void resetZorder() {}

private:
    float clearRotation_ = 0.f;
    eng::Color3B clearColor_ = eng::Color3B(255, 255, 255);
};
