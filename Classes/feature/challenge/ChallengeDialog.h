#pragma once

#include "ui/base/BaseDialog.h"

// Today's daily challenge offered on the map: one button plays it.
class ChallengeDialog : public BaseDialog {
public:
    static ChallengeDialog* create();

    void onInitView() override;
    void onEnterView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    int getDate() const { return date_; }

private:
    ChallengeDialog();
    int date_ = 0;
};
