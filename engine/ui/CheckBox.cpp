/*
 * Adds the toggle and its event to the shared check button. A completed tap arrives in
 * releaseUpEvent, which runs the base handling, flips the selected flag and then tells the
 * listener the new state. Calling setSelected directly sends no event.
 */
#include "engine/ui/CheckBox.h"

#include <exception>

#include "engine/base/Log.h"

namespace eng {
namespace ui {

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* box = create();
    if (box)
        box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return box;
}

std::string CheckBox::getDescription() const {
    return describe("CheckBox");
}

// Holds one listener: a new one replaces the last, and an empty one turns events off.
void CheckBox::addEventListener(const ccCheckBoxCallback& callback) {
    callback_ = callback;
}

void CheckBox::releaseUpEvent() {
    // Keeps the box alive until the end even if a listener drops the last other reference to it.
    retain();
    Widget::releaseUpEvent();
    setSelected(!isSelected());
    if (callback_) {
        // Calling a copy lets the listener replace callback_ without destroying the function that
        // is running.
        auto callback = callback_;
        // Exceptions stop here, so the release below is still reached.
        try {
            callback(this, isSelected() ? EventType::SELECTED : EventType::UNSELECTED);
        } catch (const std::exception& e) {
            log("CheckBox %s: listener threw: %s", getName().c_str(), e.what());
        } catch (...) {
            log("CheckBox %s: listener threw", getName().c_str());
        }
    }
    release();
}

Widget* CheckBox::createCloneInstance() const {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(const Widget* model) {
    AbstractCheckButton::copySpecialProperties(model);
    if (auto* box = dynamic_cast<const CheckBox*>(model)) callback_ = box->callback_;
}

}  // namespace ui
}  // namespace eng
