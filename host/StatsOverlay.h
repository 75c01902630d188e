#pragma once

namespace eng {
class Label;
class Renderer;
}  // namespace eng

namespace host {

// The frame statistics the director's display-stats switch turns on ("debug_mode"): frames a
// second, draw calls and vertices of the last frame, in the bottom-left corner above the game.
class StatsOverlay {
public:
    ~StatsOverlay();
    void draw(eng::Renderer* renderer, float dt);  // call after the scene, inside the frame

private:
    eng::Label* label_ = nullptr;
    float sinceUpdate_ = 1.f;
    int frames_ = 0;
};

}  // namespace host
