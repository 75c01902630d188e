#pragma once

#include <string>

namespace eng {
namespace ui {

// Something that takes the player's typed text while it is attached to the IME dispatcher.
class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void didDetachWithIME() = 0;  // another delegate took the keyboard
    // Text an input method is still composing (shown, not yet typed); "" when it ends.
    virtual void setEditingText(const std::string&) {}
};

}  // namespace ui
}  // namespace eng
