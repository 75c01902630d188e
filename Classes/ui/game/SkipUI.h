#pragma once

#include "ui/base/BaseView.h"

// The skip button of the leftover-ball bonus; its button asks the board to skip the win animation.
class SkipUI : public BaseView {
public:
    static SkipUI* create();
    SkipUI();

    void onBtnClicked(eng::ui::Widget* button) override;
};
