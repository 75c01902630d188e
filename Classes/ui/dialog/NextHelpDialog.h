#pragma once

#include "ui/base/BaseDialog.h"

// The help card of the three start boosters, opened from the level-start and level-fail dialogs;
// any button closes it.
class NextHelpDialog : public BaseDialog {
public:
    static NextHelpDialog* create();
    NextHelpDialog();

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
};
