/*
 * Collects named pictures, lays them out in rows on one sheet, and writes the sheet with a
 * property list of where each frame landed. Writing runs the layout first, because both the
 * drawing and the list read the positions and sheet size it stores. The frames stay in the packer
 * afterwards, so the same set can be written again under another name.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "PngWriter.h"

namespace assetgen {

namespace {
// Every frame sits in a cell with this many pixels on each side, filled with copies of the frame's
// edge pixels: linear filtering at a frame's edge (or a frame drawn slightly scaled) then samples
// the frame's own colours, never a neighbour's.
constexpr int kPadding = 2;

// Works character by character on the input, so the ampersands it inserts are not escaped again.
// Quotes pass through, which is enough for text between tags.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}
}  // namespace

void SheetPacker::add(std::string name, Canvas picture) {
    frames_.push_back({std::move(name), std::move(picture)});
}

int SheetPacker::pack() {
    // Shelves of frames sorted tallest first; the width grows until the sheet is no taller than
    // twice its width, which keeps sheets near square.
    std::vector<size_t> order(frames_.size());
    // Sorts indices rather than frames, so frames_ keeps the order of adding. The stable sort
    // leaves frames of equal height in that order too, which makes the layout repeatable.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return frames_[a].picture.height() > frames_[b].picture.height();
    });
    constexpr int kCell = kPadding * 2;  // a cell's width beyond its frame's
    int widest = 1;
    for (const auto& f : frames_) widest = std::max(widest, f.picture.width() + kCell);
    // Starts at the smallest power of two, 64 or more, that holds the widest cell, so a frame at
    // the start of a shelf fits.
    for (width_ = 64; width_ < widest; width_ *= 2) {
    }
    // Three 100x100 frames have cells of 104. At width 128 each takes its own shelf and the height
    // is 312, over the limit of 256; at width 256 two share a shelf and the height 208 is
    // accepted. From width 8192 on, whatever height results is accepted.
    for (;; width_ *= 2) {
        int x = 0, y = 0, shelf = 0;
        for (size_t i : order) {
            Frame& f = frames_[i];
            if (x + f.picture.width() + kCell > width_) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            // The stored position is the frame's own corner, inside the padding, so the plist
            // rectangle leaves the border out.
            f.x = x + kPadding;
            f.y = y + kPadding;
            x += f.picture.width() + kCell;
            shelf = std::max(shelf, f.picture.height() + kCell);
        }
        height_ = y + shelf;
        if (height_ <= width_ * 2 || width_ >= 8192) return height_;
    }
}

// Valid only after pack(), which sets the positions and the sheet size. Frames are untrimmed, so
// the offset is zero and the source rectangle covers the whole frame: a 30x20 frame at 2,2 gets
// {{2,2},{30,20}} and {{0,0},{30,20}}.
std::string SheetPacker::plist(const std::string& textureName) const {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n    "
        "<key>frames</key>\n    "
        "<dict>\n";
    std::vector<const Frame*> sorted;
    for (const auto& f : frames_) sorted.push_back(&f);
    // Ordering by name makes the order of entries independent of the order of adding.
    std::sort(sorted.begin(), sorted.end(), [](const Frame* a, const Frame* b) { return a->name < b->name; });
    for (const Frame* f : sorted) {
        std::string w = std::to_string(f->picture.width()), h = std::to_string(f->picture.height());
        s += "        <key>" + xmlEscape(f->name) + "</key>\n        <dict>\n";
        s += "            <key>frame</key>\n            <string>{{" + std::to_string(f->x) + "," +
             std::to_string(f->y) + "},{" + w + "," + h + "}}</string>\n";
        s += "            <key>offset</key>\n            <string>{0,0}</string>\n";
        s += "            <key>rotated</key>\n            <false/>\n";
        s += "            <key>sourceColorRect</key>\n            <string>{{0,0},{" + w + "," + h +
             "}}</string>\n";
        s += "            <key>sourceSize</key>\n            <string>{" + w + "," + h + "}</string>\n";
        s += "        </dict>\n";
    }
    s += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    s += "        <key>format</key>\n        <integer>2</integer>\n";
    s += "        <key>realTextureFileName</key>\n        <string>" + xmlEscape(textureName) + "</string>\n";
    s += "        <key>size</key>\n        <string>{" + std::to_string(width_) + "," +
         std::to_string(height_) + "}</string>\n";
    s += "        <key>textureFileName</key>\n        <string>" + xmlEscape(textureName) + "</string>\n";
    s += "    </dict>\n</dict>\n</plist>\n";
    return s;
}

void SheetPacker::write(const std::string& base, bool scrambled) {
    pack();
    Canvas sheet(width_, height_);
    for (const auto& f : frames_) {
        sheet.blendCanvas(f.picture, f.x, f.y);
        // Extruding copies the frame's edge pixels out of the sheet, so the frame has to be drawn
        // first.
        sheet.extrude(f.x, f.y, f.picture.width(), f.picture.height(), kPadding);
    }
    PngWriter::write(sheet, base + ".png", scrambled);
    writeFile(base + ".plist", plist(std::filesystem::path(base + ".png").filename().string()));
}

}  // namespace assetgen
