#pragma once

#include "feature/starbox/StarBoxData.h"
#include "ui/base/BaseDialog.h"

// What the next star chest holds and how many stars it still needs; any button closes it.
class StarBoxPreviewDialog : public BaseDialog {
public:
    static StarBoxPreviewDialog* create();
    StarBoxPreviewDialog();

    void onInitView() override;
    void onChangeLanguage(eng::Ref* object) override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEnter() override;
    void onExitView() override;

    const StarBoxProgress& getProgress() const { return progress_; }

private:
    void refresh();

    StarBoxProgress progress_;
    StarBoxData next_;
};
