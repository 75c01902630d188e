/*
 * Owns its bytes in a vector, so copying a Data copies the whole buffer.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A whole file's bytes as the file layer returns them (after the decode hook).
class Data {
public:
    Data() = default;
    explicit Data(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    Data(const void* bytes, size_t size)
        : bytes_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}

    // Null simply means empty, so a zero-length file cannot be told from an absent one.
    bool isNull() const { return bytes_.empty(); }
    // The pointer may dangle once the buffer is resized or reassigned.
    const uint8_t* getBytes() const { return bytes_.data(); }
    uint8_t* getBytes() { return bytes_.data(); }
    size_t getSize() const { return bytes_.size(); }
    void resize(size_t size) { bytes_.resize(size); }
    void clear() { bytes_.clear(); }
    // Built from the full range, so embedded zero bytes are kept.
    std::string asString() const { return std::string(bytes_.begin(), bytes_.end()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace eng
