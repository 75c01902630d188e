#pragma once

#include <string>

namespace eng {
class Label;
class Renderer;
}  // namespace eng

namespace host {

// The frame statistics the director's display-stats switch turns on ("debug_mode"): frames a
// second, draw calls and vertices of the last frame, in the bottom-left corner above the game.
// The rate is of frames drawn per second of the wall clock, so a slow machine shows its own.
class StatsOverlay {
public:
    ~StatsOverlay();
    // Call after the scene, inside the frame; `now` is a steady wall clock in seconds.
    void draw(eng::Renderer* renderer, double now);
    const std::string& text() const;  // what the overlay shows; empty before its first half second

private:
    eng::Label* label_ = nullptr;
    double since_ = -1.0;  // start of the half second being counted
    int frames_ = 0;
};

}  // namespace host
