/*
 * Decodes base64 text in groups of four characters, using one compile-time table that accepts both
 * alphabets, even mixed in one input. Whitespace is optionally stripped into a copy, the length is
 * checked, and each group then yields one to three bytes. Failures leave through one lambda that
 * discards the bytes already written.
 */
#include "engine/base/Base64.h"

#include <algorithm>

namespace eng {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The value of each character in either alphabet, -1 for any other.
struct DecodeTable {
    signed char value[256];
    constexpr DecodeTable() : value() {
        for (int c = 0; c < 256; ++c) value[c] = -1;
        for (int v = 0; v < 64; ++v) {
            value[static_cast<unsigned char>(kStandard[v])] = static_cast<signed char>(v);
            value[static_cast<unsigned char>(kUrl[v])] = static_cast<signed char>(v);
        }
    }
};
constexpr DecodeTable kDecode;

int valueOf(char c) {
    // Plain char may be signed, so without the cast a byte above 127 could index before the table.
    return kDecode.value[static_cast<unsigned char>(c)];
}

bool isPad(char c) {
    return c == '=' || c == '.';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool base64Decode(const std::string& input, std::string& out, bool skipSpace) {
    out.clear();
    std::string stripped;
    if (skipSpace) {
        stripped = input;
        stripped.erase(std::remove_if(stripped.begin(), stripped.end(), isSpace), stripped.end());
    }
    const std::string& text = skipSpace ? stripped : input;
    auto fail = [&out]() {
        out.clear();
        return false;
    };
    // A single leftover character holds 6 bits, too few for a byte. Rejecting it here also
    // guarantees that text[pos + 1] exists in every group.
    if (text.size() % 4 == 1) return fail();
    out.reserve(text.size() / 4 * 3 + 2);
    for (size_t pos = 0; pos < text.size(); pos += 4) {
        int a = valueOf(text[pos]);
        int b = valueOf(text[pos + 1]);
        if (a < 0 || b < 0) return fail();  // padding may not stand in the first two places
        // For "TWFu" the values are 19, 22, 5 and 46: 76 | 1 = 77, then 96 | 1 = 97, then 64 | 46
        // = 110, which spells "Man".
        out.push_back(static_cast<char>((a << 2) | (b >> 4)));
        // Padding is optional: an unpadded two-character tail ends here with one byte.
        if (pos + 2 >= text.size()) continue;
        char c3 = text[pos + 2];
        if (isPad(c3)) {
            // A padded group ends here; only padding may follow inside it.
            if (pos + 3 < text.size() && !isPad(text[pos + 3])) return fail();
            continue;
        }
        int c = valueOf(c3);
        if (c < 0) return fail();
        out.push_back(static_cast<char>(((b & 15) << 4) | (c >> 2)));
        if (pos + 3 >= text.size() || isPad(text[pos + 3])) continue;
        int d = valueOf(text[pos + 3]);
        if (d < 0) return fail();
        out.push_back(static_cast<char>(((c & 3) << 6) | d));
    }
    return true;
}

}  // namespace eng
