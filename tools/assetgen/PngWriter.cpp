/*
 * Encodes a canvas as PNG in memory, scrambles the bytes if asked, and passes them to writeFile,
 * which puts a finished byte string on disk under its final name. Encoding and write failures
 * throw.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace assetgen {

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    // Written beside and renamed, so an interrupted build never leaves half a file that looks new.
    std::string tmp = path + ".part";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    std::filesystem::rename(tmp, path);
}

void PngWriter::write(const Canvas& canvas, const std::string& path, bool scrambled) {
    std::vector<uint8_t> rgba = canvas.rgba8();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.width());
    image.height = png_uint_32(canvas.height());
    image.format = PNG_FORMAT_RGBA;
    // The first call has no buffer and only reports the size needed; the second fills a buffer of
    // that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot encode " + path + ": " + image.message);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot encode " + path + ": " + image.message);
    bytes.resize(size);
    if (scrambled) {
        // The tag is appended after the XOR, so it stays readable at the file's end; the count 12
        // leaves out its terminating zero.
        for (char& b : bytes) b = char(uint8_t(b) ^ uint8_t(kPictureKey & 0xFF));
        bytes.append(kPictureTag, 12);
    }
    writeFile(path, bytes);
}

}  // namespace assetgen
