#pragma once

#include <functional>
#include <string>

#include "ui/base/BaseDialog.h"

// The generic confirm dialog: a language-picture title, a localised text, and yes / no buttons
// (tags 1316 / 1317) that each close it and run their callback.
class TipsDialog : public BaseDialog {
public:
    static TipsDialog* create(const std::string& titleKey, const std::string& textKey,
                              std::function<void()> yesCallback, std::function<void()> noCallback);
    TipsDialog();

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    static constexpr int kYesTag = 1316;
    static constexpr int kNoTag = 1317;

private:
    std::string titleKey_;
    std::string textKey_;
    std::function<void()> yesCallback_;
    std::function<void()> noCallback_;
};
