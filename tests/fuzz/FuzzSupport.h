#pragma once

// What every fuzz target shares: a data folder and resource root of its own in a temporary
// folder, a quiet log, and the frame's autoreleased objects let go after each input. Targets that
// draw or run actions also get a running scene and frames stepped as the game steps them, drawn
// through the renderer's null backend.
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {
class Scene;
}

namespace fuzz {

// The temporary folder, made once per process (data/ and res/ inside, set on the file layer).
const std::string& folder();

// Call at the start of each input: sets up the folder and the quiet log the first time.
void begin();

// Call at the end of each input: drops what the input left in the autorelease pool.
void end();

// The running scene of a 720 x 1280 design screen, made the first time; every frame draws it.
eng::Scene* scene();

// Steps `count` frames of 1/60 s: timers, actions, the autorelease pool, then the drawing.
void frames(int count);

// Writes the input as a file of the resource root and answers its resource path.
std::string resourceFile(const std::string& name, const uint8_t* data, size_t size);

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
