/*
 * Turns property list XML into a tree of Value objects. parseDict() lets tinyxml2 build the
 * document, steps past an optional plist wrapper and hands the top dict to a Reader, whose dict()
 * and value() call each other down the tree. The first failure stores its message in the Reader
 * and returns false through each level.
 */
#include "engine/platform/PlistParser.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace eng {

namespace {

using tinyxml2::XMLElement;

// GetText() gives null for an element such as an empty string, and the C string functions used on
// the result need a real pointer. The text belongs to the document, so it must not outlive it.
const char* textOf(const XMLElement* e) {
    const char* t = e->GetText();
    return t ? t : "";
}

bool decodeBase64(const char* text, std::string& out) {
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;  // property lists wrap data lines
        if (c == '=') {
            // After the first '=' only whitespace and further '=' are accepted; another base64
            // letter fails the check below.
            padding = true;
            continue;
        }
        int v = sextet(c);
        if (v < 0 || padding) return false;
        // For "TWFu", T (19) and W (22) make 19 * 64 + 22 = 1238 with 12 bits waiting; shifting
        // out the low 4 gives 77, 'M', and those 4 bits start the next byte. Old high bits stay in
        // acc, so the mask drops them.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

class Reader {
public:
    std::string error;

    // Writes `out` only once the element has been read in full, so one bad item discards its whole
    // container.
    bool value(const XMLElement* e, Value& out) {
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) {
            ValueMap map;
            if (!dict(e, map)) return false;
            out = Value(std::move(map));
        } else if (std::strcmp(name, "array") == 0) {
            ValueVector items;
            for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                Value item;
                if (!value(c, item)) return false;
                items.push_back(std::move(item));
            }
            out = Value(std::move(items));
        } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
            out = Value(std::string(textOf(e)));
        } else if (std::strcmp(name, "integer") == 0) {
            const char* t = textOf(e);
            char* end = nullptr;
            // strtoll sets errno only on failure, so a stale ERANGE would reject a good number.
            errno = 0;
            long long v = std::strtoll(t, &end, 10);
            // end == t catches empty text, and *end catches trailing characters, as in "12x".
            if (end == t || *end != '\0' || errno == ERANGE) return fail("bad integer", e);
            // 2147483647 stays an int, while 2147483648 becomes an int64_t.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                out = Value(static_cast<int>(v));
            } else {
                out = Value(static_cast<int64_t>(v));
            }
        } else if (std::strcmp(name, "real") == 0) {
            const char* t = textOf(e);
            char* end = nullptr;
            double v = std::strtod(t, &end);
            if (end == t || *end != '\0') return fail("bad real", e);
            out = Value(v);
        } else if (std::strcmp(name, "true") == 0) {
            out = Value(true);
        } else if (std::strcmp(name, "false") == 0) {
            out = Value(false);
        } else if (std::strcmp(name, "data") == 0) {
            std::string bytes;
            if (!decodeBase64(textOf(e), bytes)) return fail("bad data", e);
            out = Value(bytes);
        } else {
            return fail("unknown element", e);
        }
        return true;
    }

    bool dict(const XMLElement* e, ValueMap& out) {
        // Children come in key and value pairs: k stands on the key, v on its sibling, and k = v
        // lets the loop step on to the next key.
        for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return fail("value without a key", k);
            const XMLElement* v = k->NextSiblingElement();
            if (!v) return fail("key without a value", k);
            Value parsed;
            if (!value(v, parsed)) return false;
            // A repeated key keeps its last value.
            out[textOf(k)] = std::move(parsed);
            k = v;
        }
        return true;
    }

private:
    // Returns false so that callers can record the reason and leave in one statement.
    bool fail(const char* what, const XMLElement* e) {
        error = std::string(what) + " <" + e->Name() + "> at line " + std::to_string(e->GetLineNum());
        return false;
    }
};

}  // namespace

bool PlistParser::parseDict(const char* bytes, size_t size, ValueMap& out, std::string& error) {
    out.clear();
    if (!bytes || size == 0) {
        error = "empty document";
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
        return false;
    }
    const XMLElement* root = doc.RootElement();
    // An empty plist element makes root null, which the next check catches.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root || std::strcmp(root->Name(), "dict") != 0) {
        error = "the top element is not a dict";
        return false;
    }
    Reader reader;
    // Filled apart from `out`, so a failure halfway through leaves no partial entries there.
    ValueMap map;
    if (!reader.dict(root, map)) {
        error = reader.error;
        return false;
    }
    out = std::move(map);
    return true;
}

}  // namespace eng
