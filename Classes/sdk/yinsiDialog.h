#pragma once

#include <functional>

#include "ui/base/BaseDialog.h"

// The terms-and-privacy dialog EU players must accept once: accept runs the creator's callback and
// closes it; refusing (its refuse button or its close button) sends "not_accept" and ends the
// application; the two document buttons open the terms and the privacy policy.
class yinsiDialog : public BaseDialog {
public:
    yinsiDialog();
    static yinsiDialog* create();

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    // An ordinary close neither accepts nor refuses, which would leave the start-up waiting; it
    // refuses.
    void onClickClose() override;

    std::function<void()> acceptCallback;

    static constexpr int kTermsTag = 37;
    static constexpr int kPrivacyTag = 38;
    static constexpr int kAcceptTag = 60;
    static constexpr int kRefuseTag = 81;
    static constexpr const char* kLayout = "res/dialog/yinsi/ui/yinsiDialog.csb";

private:
    void refuse();
    bool answered_ = false;
};
