#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace eng {

// Reads an XML property list (dict, array, string, integer, real, true, false, date, data) into
// values: dict -> map, array -> vector, integer -> int (int64 when it does not fit), real -> double,
// date -> its text, data -> the decoded bytes as a string.
class PlistParser {
public:
    // The top-level dict of the document; false with a reason in `error` when the document is not
    // a well-formed property list whose top element is a dict (`out` is then left empty).
    static bool parseDict(const char* bytes, size_t size, ValueMap& out, std::string& error);
};

}  // namespace eng
