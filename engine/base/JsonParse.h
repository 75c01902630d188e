#pragma once

// The one way to read JSON: text from files, players and the network is parsed with a bound on
// its nesting, so a document of a hundred thousand "[" is an error, not a stack overflow in the
// parser or in whatever walks the tree afterwards. Header only, so the tools that do not link the
// engine (the cloud server) use it too.
//
//     rapidjson::Document doc;
//     std::string error;
//     if (!eng::parseJson(doc, text, &error)) { log("table.json: %s", error.c_str()); return; }

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstddef>
#include <string>

namespace eng {

// Deep enough for any layout, table or archive the game writes; shallow enough that a recursive
// walk of the tree stays a few kilobytes of stack.
constexpr unsigned kJsonMaxDepth = 128;

namespace json_detail {

// The deepest nesting of arrays and objects in the text, counting brackets outside strings; stops
// counting (and answers more than the limit) as soon as the limit is passed. For text that is
// not JSON the answer does not matter: the parse that follows refuses it.
inline unsigned nestingDepth(const char* text, size_t size, unsigned limit, size_t& stoppedAt) {
    unsigned depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) {
                stoppedAt = i;
                return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

inline bool finish(rapidjson::Document& doc, std::string* error) {
    if (!doc.HasParseError()) return true;
    if (error)
        *error = std::string("not a JSON document (offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                 rapidjson::GetParseError_En(doc.GetParseError()) + ")";
    doc.SetNull();
    return false;
}

inline bool checkDepth(rapidjson::Document& doc, const char* text, size_t size, unsigned maxDepth,
                       std::string* error) {
    size_t at = 0;
    if (nestingDepth(text, size, maxDepth, at) <= maxDepth) return true;
    if (error)
        *error = "a JSON document nested deeper than " + std::to_string(maxDepth) + " levels (offset " +
                 std::to_string(at) + ")";
    doc.SetNull();
    return false;
}

}  // namespace json_detail

// Parses `size` bytes of `text` into `doc`. False, with `doc` null and `error` (when given) saying
// why and where, for text that is not JSON or nests deeper than `maxDepth`.
inline bool parseJson(rapidjson::Document& doc, const char* text, size_t size, std::string* error = nullptr,
                      unsigned maxDepth = kJsonMaxDepth) {
    if (!text) size = 0;
    if (!json_detail::checkDepth(doc, text, size, maxDepth, error)) return false;
    doc.Parse<rapidjson::kParseIterativeFlag>(text ? text : "", size);
    return json_detail::finish(doc, error);
}

inline bool parseJson(rapidjson::Document& doc, const std::string& text, std::string* error = nullptr,
                      unsigned maxDepth = kJsonMaxDepth) {
    return parseJson(doc, text.data(), text.size(), error, maxDepth);
}

// As parseJson, in place: `text` (NUL-terminated, `size` bytes before the NUL) is changed and must
// outlive `doc`, whose strings point into it.
inline bool parseJsonInsitu(rapidjson::Document& doc, char* text, size_t size, std::string* error = nullptr,
                            unsigned maxDepth = kJsonMaxDepth) {
    if (!json_detail::checkDepth(doc, text, size, maxDepth, error)) return false;
    doc.ParseInsitu<rapidjson::kParseIterativeFlag>(text);
    return json_detail::finish(doc, error);
}

}  // namespace eng
