#pragma once

#include <string>

namespace eng {

// Decodes base64 of the standard alphabet ("+/", "=" padding) or the url one ("-_", "." padding)
// into `out`. With `skipSpace`, spaces, tabs and line ends are dropped first (property lists wrap
// long data over lines). False, with `out` empty, for anything else that is not base64.
bool base64Decode(const std::string& text, std::string& out, bool skipSpace = false);

}  // namespace eng
