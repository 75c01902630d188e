#pragma once

#include "ui/base/BaseDialog.h"

// How the Christmas event works, in three tips.
class ChristmasHelpDialog : public BaseDialog {
public:
    static ChristmasHelpDialog* create();

    void onInitView() override;
    void onEnterView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void showBtnClose();

private:
    ChristmasHelpDialog();
};
