#pragma once

#include <functional>
#include <string>

#include "engine/ui/AbstractCheckButton.h"

namespace eng {
namespace ui {

class RadioButtonGroup;

// A button of a group of which one is selected at a time: a tap selects it (a selected one stays
// selected) and the group unselects the others.
class RadioButton : public AbstractCheckButton {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccRadioButtonCallback = std::function<void(RadioButton*, EventType)>;

    ENG_UI_CREATE_FUNC(RadioButton)
    static RadioButton* create(const std::string& background, const std::string& cross,
                               TextureResType type = TextureResType::LOCAL);

    void addEventListener(const ccRadioButtonCallback& callback);  // replaces the previous one
    RadioButtonGroup* getGroup() const { return group_; }
    std::string getDescription() const override;

protected:
    RadioButton() = default;
    void releaseUpEvent() override;
    Widget* createCloneInstance() const override;

private:
    friend class RadioButtonGroup;
    void dispatch(EventType type);

    ccRadioButtonCallback callback_;
    RadioButtonGroup* group_ = nullptr;  // not retained; the group clears it when it lets go
};

}  // namespace ui
}  // namespace eng
