#pragma once

#include <string>

// A localised text with its first "%d" replaced by a number ("Clear %d red balls"). The texts come
// from the string tables, so they are never used as printf formats.
std::string localNumberText(const char* key, int value);
// "%02d:%02d:%02d" of the time left to local midnight, from the game clock.
std::string midnightClockText();
