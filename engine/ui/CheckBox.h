#pragma once

#include <functional>
#include <string>

#include "engine/ui/AbstractCheckButton.h"

namespace eng {
namespace ui {

// A box the player ticks and unticks with a tap; each tap tells the listener the new state.
class CheckBox : public AbstractCheckButton {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    ENG_UI_CREATE_FUNC(CheckBox)
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);

    void addEventListener(const ccCheckBoxCallback& callback);  // replaces the previous one
    std::string getDescription() const override;

protected:
    CheckBox() = default;
    void releaseUpEvent() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    ccCheckBoxCallback callback_;
};

}  // namespace ui
}  // namespace eng
