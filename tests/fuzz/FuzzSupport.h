#pragma once

// What every fuzz target shares: a data folder and resource root of its own in a temporary
// folder, a quiet log, and the frame's autoreleased objects let go after each input.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The temporary folder, made once per process (data/ and res/ inside, set on the file layer).
const std::string& folder();

// Call at the start of each input: sets up the folder and the quiet log the first time.
void begin();

// Call at the end of each input: drops what the input left in the autorelease pool.
void end();

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
