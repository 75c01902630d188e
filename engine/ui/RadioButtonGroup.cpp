/*
 * Keeps a list of retained buttons and the one that is selected, and makes the buttons' checked
 * states agree with it. Both taps and calls from code end in select(), which sends no events
 * itself; only a tap comes through onPicked(), which adds them. Each button points back to its
 * group, and that pointer is set and cleared together with its place in the list.
 */
#include "engine/ui/RadioButtonGroup.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"
#include "engine/ui/RadioButton.h"

namespace eng {
namespace ui {

RadioButtonGroup::~RadioButtonGroup() {
    // A button can outlive the group, so its back pointer is cleared before the group's reference
    // goes.
    for (RadioButton* b : buttons_) {
        b->group_ = nullptr;
        b->release();
    }
}

std::string RadioButtonGroup::getDescription() const {
    return describe("RadioButtonGroup");
}

void RadioButtonGroup::addRadioButton(RadioButton* button) {
    if (!button || std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end()) return;
    if (button->group_) button->group_->removeRadioButton(button);
    button->retain();
    button->group_ = this;
    buttons_.push_back(button);
    // In a group that must have a selection, the first button becomes it. Otherwise a button that
    // arrives checked is unchecked, so it cannot stand beside the current selection.
    if (!allowNoSelection_ && !selected_)
        select(button);
    else if (button->isSelected() && button != selected_)
        button->setSelected(false);
}

void RadioButtonGroup::removeRadioButton(RadioButton* button) {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    buttons_.erase(it);
    button->group_ = nullptr;
    if (selected_ == button) {
        selected_ = nullptr;
        button->setSelected(false);
        // The button has already left the list, so the front one is a different button: removing B
        // from A, B, C while B is selected selects A, without an event.
        if (!allowNoSelection_ && !buttons_.empty()) select(buttons_.front());
    }
    button->release();
}

void RadioButtonGroup::removeAllRadioButtons() {
    while (!buttons_.empty()) {
        RadioButton* b = buttons_.back();
        buttons_.pop_back();
        b->group_ = nullptr;
        b->release();
    }
    selected_ = nullptr;
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

int RadioButtonGroup::getSelectedButtonIndex() const {
    // The list holds no null, so an empty selection is not found and gives -1.
    auto it = std::find(buttons_.begin(), buttons_.end(), selected_);
    return it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
}

void RadioButtonGroup::setSelectedButton(int index) {
    RadioButton* b = getRadioButtonByIndex(index);
    if (b) select(b);
}

void RadioButtonGroup::setSelectedButton(RadioButton* button) {
    if (std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end()) select(button);
}

void RadioButtonGroup::select(RadioButton* button) {
    for (RadioButton* b : buttons_)
        if (b != button && b->isSelected()) b->setSelected(false);
    selected_ = button;
    if (button) button->setSelected(true);
}

void RadioButtonGroup::onPicked(RadioButton* button) {
    // Read before select() overwrites it. For a tap the events come in the order SELECTED on the
    // new button, UNSELECTED on the previous one, then SELECT_CHANGED on the group.
    RadioButton* previous = selected_;
    select(button);
    retain();
    if (previous && previous != button) previous->dispatch(RadioButton::EventType::UNSELECTED);
    if (callback_) {
        auto callback = callback_;
        try {
            callback(button, getSelectedButtonIndex(), EventType::SELECT_CHANGED);
        } catch (const std::exception& e) {
            log("RadioButtonGroup %s: listener threw: %s", getName().c_str(), e.what());
        } catch (...) {
            log("RadioButtonGroup %s: listener threw", getName().c_str());
        }
    }
    release();
}

void RadioButtonGroup::addEventListener(const ccRadioButtonGroupCallback& callback) {
    callback_ = callback;
}

}  // namespace ui
}  // namespace eng
