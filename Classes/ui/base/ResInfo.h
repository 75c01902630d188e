#pragma once

#include <string>

// A resource a view or a dialog kind uses: a picture (kind 1, path with its suffix) or a sprite
// sheet (kind 2, path without ".plist").
struct ResInfo {
    enum Kind { kPicture = 1, kSheet = 2 };
    int kind = kPicture;
    std::string path;
};
