#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

// Packs named pictures into one sheet picture and writes the sheet's ".plist" beside it: every
// frame under its full resource name with its rectangle in the sheet, unrotated and untrimmed.
class SheetPacker {
public:
    struct Frame {
        std::string name;
        Canvas picture;
        int x = 0, y = 0;
    };

    void add(std::string name, Canvas picture);
    // Writes <base>.png and <base>.plist; `textureName` is the file name the plist points at.
    void write(const std::string& base, bool scrambled);

private:
    int pack();  // places every frame; returns the sheet height for the chosen width
    std::string plist(const std::string& textureName) const;

    std::vector<Frame> frames_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace assetgen
