#pragma once

#include "ui/base/BaseView.h"

// The cloud-save button of the home top bar, shown while no account is linked: it opens the
// cloud-save dialog.
class ArchiveUI : public BaseView {
public:
    static ArchiveUI* create();
    ArchiveUI();

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
};
