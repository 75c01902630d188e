#pragma once

#include <functional>
#include <string>

#include "engine/base/Singleton.h"

namespace eng {
namespace ui {

class IMEDelegate;

// Hands the player's typed text to the one text field being edited. The host forwards its
// text-input and composition events here (UTF-8, as SDL gives them) and is told through the
// switch when text input starts and stops; with no field attached, typed text goes nowhere.
class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    void dispatchInsertText(const std::string& utf8);
    void dispatchDeleteBackward();
    void dispatchEditingText(const std::string& utf8);  // an input method's composition, "" when done

    void attach(IMEDelegate* delegate);  // the previous one is detached first
    void detach(IMEDelegate* delegate);  // only when it is the attached one
    IMEDelegate* getAttached() const { return attached_; }

    // The host's switch for its text-input mode, told true on attach and false on detach.
    void setTextInputSwitch(std::function<void(bool on)> fn) { switch_ = std::move(fn); }

private:
    friend class Singleton<IMEDispatcher>;
    IMEDispatcher() = default;
    IMEDelegate* attached_ = nullptr;
    std::function<void(bool)> switch_;
};

}  // namespace ui
}  // namespace eng
