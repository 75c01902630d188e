#pragma once

#include "ui/base/BaseView.h"

// The skip button of the leftover-ball bonus: a tap asks the board to skip its win animation and
// hides the button.
class SkipUI : public BaseView {
public:
    static SkipUI* create();
    SkipUI();
    ~SkipUI() override;

    void onInitView() override;
    void onChangeLanguage(eng::Ref* object) override;
    void onBtnClicked(eng::ui::Widget* button) override;

    static constexpr const char* kCaptionKey = "btn_skip";
};
