#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

class RadioButton;

// Keeps at most one of its radio buttons selected and tells its listener which one the player
// picked.
class RadioButtonGroup : public Widget {
public:
    enum class EventType { SELECT_CHANGED };
    using ccRadioButtonGroupCallback = std::function<void(RadioButton*, int index, EventType)>;

    ENG_UI_CREATE_FUNC(RadioButtonGroup)
    ~RadioButtonGroup() override;

    void addRadioButton(RadioButton* button);
    void removeRadioButton(RadioButton* button);
    void removeAllRadioButtons();
    ssize_t getNumberOfRadioButtons() const { return static_cast<ssize_t>(buttons_.size()); }
    RadioButton* getRadioButtonByIndex(int index) const;
    int getSelectedButtonIndex() const;  // -1 when none
    void setSelectedButton(int index);   // no event
    void setSelectedButton(RadioButton* button);
    // With no selection allowed, the first button added is selected at once.
    void setAllowedNoSelection(bool allowed) { allowNoSelection_ = allowed; }
    bool isAllowedNoSelection() const { return allowNoSelection_; }

    void addEventListener(const ccRadioButtonGroupCallback& callback);  // replaces the previous one
    std::string getDescription() const override;

protected:
    RadioButtonGroup() = default;

private:
    friend class RadioButton;
    void onPicked(RadioButton* button);  // a tap selected it
    void select(RadioButton* button);

    std::vector<RadioButton*> buttons_;  // retained
    RadioButton* selected_ = nullptr;
    bool allowNoSelection_ = false;
    ccRadioButtonGroupCallback callback_;
};

}  // namespace ui
}  // namespace eng
