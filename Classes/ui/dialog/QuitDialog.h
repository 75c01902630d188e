#pragma once

#include "ui/base/BaseDialog.h"

// Confirms leaving a level: yes drops the attempt (daily counts rolled back) and, after any
// interstitial, goes back to the map.
class QuitDialog : public BaseDialog {
public:
    static QuitDialog* create();
    QuitDialog();

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

private:
    bool decided_ = false;
};
