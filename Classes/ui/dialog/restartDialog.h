#pragma once

#include "ui/base/BaseDialog.h"

// Confirms restarting a level: after any interstitial a daily-challenge level starts again at
// once and a normal level goes back through its level-start dialog.
class restartDialog : public BaseDialog {
public:
    static restartDialog* create();
    restartDialog();

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

private:
    bool decided_ = false;
};
