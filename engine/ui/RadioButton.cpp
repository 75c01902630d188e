/*
 * Selects the button on a tap and reports it: releaseUpEvent() checks the button, sends SELECTED
 * to the button's own listener and then lets the group uncheck the others and send its events.
 */
#include "engine/ui/RadioButton.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/ui/RadioButtonGroup.h"

namespace eng {
namespace ui {

RadioButton* RadioButton::create(const std::string& background, const std::string& cross,
                                 TextureResType type) {
    RadioButton* button = create();
    if (button) button->loadTextures(background, "", cross, "", "", type);
    return button;
}

std::string RadioButton::getDescription() const {
    return describe("RadioButton");
}

void RadioButton::addEventListener(const ccRadioButtonCallback& callback) {
    callback_ = callback;
}

void RadioButton::dispatch(EventType type) {
    if (!callback_) return;
    auto callback = callback_;
    try {
        callback(this, type);
    } catch (const std::exception& e) {
        log("RadioButton %s: listener threw: %s", getName().c_str(), e.what());
    } catch (...) {
        log("RadioButton %s: listener threw", getName().c_str());
    }
}

void RadioButton::releaseUpEvent() {
    // The listener may drop the last other reference to this button.
    retain();
    Widget::releaseUpEvent();
    // A tap on a button that is already selected sends no event.
    if (!isSelected()) {
        setSelected(true);
        dispatch(EventType::SELECTED);
        // group_ is read after the listener has run, so a button that the listener took out of its
        // group reports to none.
        if (group_) group_->onPicked(this);
    }
    release();
}

Widget* RadioButton::createCloneInstance() const {
    return RadioButton::create();
}

}  // namespace ui
}  // namespace eng
