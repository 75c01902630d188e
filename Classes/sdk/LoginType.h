#pragma once

#include <string>

// The login platforms the cloud save knows; the number is what the host's login facade takes and
// the text is what is saved and sent to the cloud server.
enum LoginType { IOS = 0, FB = 1, GP = 2 };

// A login result: 0 means the player is logged in, any other value is the facade's own error code.
using ErrorType = int;

namespace login_type {
const char* toText(LoginType type);   // "IOS", "FB", "GP"; "" for an unknown value
const char* toLabel(LoginType type);  // "Apple", "Facebook", "Google"; "" for an unknown value
// The type of a saved text form; false for "" or an unknown text.
bool fromText(const std::string& text, LoginType* type);
}  // namespace login_type
