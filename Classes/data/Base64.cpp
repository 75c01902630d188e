#include "data/Base64.h"

#include <algorithm>

#include "engine/base/Log.h"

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
    return kDecode.value[static_cast<unsigned char>(c)];
}

bool isPad(char c) {
    return c == '=' || c == '.';
}

std::string insertLinebreaks(std::string text, size_t every) {
    for (size_t pos = every; pos < text.size(); pos += every + 1) text.insert(pos, "\n");
    return text;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, size_t length, bool url) {
    const char* alphabet = url ? kUrl : kStandard;
    const char pad = url ? '.' : '=';
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    if (i < length) {
        unsigned v = bytes[i] << 16;
        if (i + 1 < length) v |= bytes[i + 1] << 8;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < length ? alphabet[(v >> 6) & 63] : pad);
        out.push_back(pad);
    }
    return out;
}

std::string base64_encode(const std::string& text, bool url) {
    return base64_encode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), url);
}

std::string base64_encode_pem(const std::string& text) {
    return insertLinebreaks(base64_encode(text), 64);
}

std::string base64_encode_mime(const std::string& text) {
    return insertLinebreaks(base64_encode(text), 76);
}

std::string base64_decode(const std::string& input, bool removeLinebreaks, bool* ok) {
    std::string stripped;
    if (removeLinebreaks) {
        stripped = input;
        stripped.erase(std::remove(stripped.begin(), stripped.end(), '\n'), stripped.end());
    }
    const std::string& text = removeLinebreaks ? stripped : input;

    auto fail = [ok]() {
        eng::log("Input is not valid base64-encoded data.");
        if (ok) *ok = false;
        return std::string();
    };
    if (ok) *ok = true;
    if (text.size() % 4 == 1) return fail();

    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    for (size_t pos = 0; pos < text.size(); pos += 4) {
        int a = valueOf(text[pos]);
        int b = valueOf(text[pos + 1]);
        if (a < 0 || b < 0) return fail();  // padding may not stand in the first two places
        out.push_back(static_cast<char>((a << 2) | (b >> 4)));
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
    return out;
}
