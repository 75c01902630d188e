/*
 * Converts login types to their saved text and display label, and saved text back to a type.
 */
#include "sdk/LoginType.h"

namespace login_type {

const char* toText(LoginType type) {
    switch (type) {
        case IOS:
            return "IOS";
        case FB:
            return "FB";
        case GP:
            return "GP";
    }
    return "";
}

const char* toLabel(LoginType type) {
    switch (type) {
        case IOS:
            return "Apple";
        case FB:
            return "Facebook";
        case GP:
            return "Google";
    }
    return "";
}

// Compares exactly through toText, so "fb" fails; on failure *type keeps its value, and a null
// type only tests the text.
bool fromText(const std::string& text, LoginType* type) {
    for (LoginType t : {IOS, FB, GP}) {
        if (text == toText(t)) {
            if (type) *type = t;
            return true;
        }
    }
    return false;
}

}  // namespace login_type
