/*
 * Encodes bytes by hand in either alphabet and leaves decoding to the engine. The string, PEM and
 * MIME forms all go through the byte encoder, and the last two then break its output into lines.
 */
#include "data/Base64.h"

#include <algorithm>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string insertLinebreaks(std::string text, size_t every) {
    // The step is one more than the line length because the inserted feed takes a place too: 130
    // characters at 64 get feeds at 64 and 129. A text of exactly 64 gets none.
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
        // Three bytes become four 6-bit indexes: "Man" gives 19, 22, 5, 46, which is "TWFu".
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    // One or two bytes are left over: "M" becomes "TQ==" and "Ma" becomes "TWE=", or "TQ.." and
    // "TWE." in the url form.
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
    std::string out;
    if (ok) *ok = true;
    if (!eng::base64Decode(removeLinebreaks ? stripped : input, out)) {
        eng::log("Input is not valid base64-encoded data.");
        if (ok) *ok = false;
    }
    return out;
}
