#pragma once

#include <string>

#include "Canvas.h"

namespace assetgen {

// The byte the game's picture decode hook XORs every picture byte with, and the 12-byte tag that
// marks a scrambled picture. The game registers the same key for "png" and "jpg".
constexpr int kPictureKey = 0x5A;
constexpr char kPictureTag[] = "dataencrypto";

// Writes a picture as PNG; with `scrambled`, every byte is XORed with the key and the tag appended,
// the form the game's decode hook restores on read.
class PngWriter {
public:
    static void write(const Canvas& canvas, const std::string& path, bool scrambled);
};

void writeFile(const std::string& path, const std::string& bytes);  // makes parent folders; throws

}  // namespace assetgen
