/*
 * Shows the terms dialog and turns its buttons into a single answer: accepting or refusing sets
 * answered_, after which further answers are ignored, while the document buttons leave it
 * untouched.
 */
#include "sdk/yinsiDialog.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "sdk/ConsentGate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"

yinsiDialog::yinsiDialog() {
    setClassName("yinsiDialog");
    csbPath = kLayout;
}

yinsiDialog* yinsiDialog::create() {
    return eng::createAutoreleased<yinsiDialog>();
}

void yinsiDialog::onInitView() {
    BaseDialog::onInitView();
    clearLanNodeInfo();
    CsbNode* layout = getCsbNode();
    lanTextMap["terms_dialog_tips"] =
        layout ? dynamic_cast<eng::ui::Text*>(layout->getSubNode("root/txt")) : nullptr;
    onChangeLanguage(nullptr);
}

void yinsiDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    switch (button->getTag()) {
        case kTermsTag:
            UtilsDelegate::getInstance()->openWebUrl(ConsentGate::kTermsOfServiceUrl);
            break;
        case kPrivacyTag:
            UtilsDelegate::getInstance()->openWebUrl(ConsentGate::kPrivacyPolicyUrl);
            break;
        case kAcceptTag: {
            if (answered_) return;
            answered_ = true;
            // The callback is copied out first because close() may release the dialog; after it,
            // no member is touched.
            auto accepted = acceptCallback;
            close();
            if (accepted) accepted();
            break;
        }
        case kRefuseTag:
            refuse();
            break;
        default:
            BaseDialog::onBtnClicked(button);
    }
}

// A missing layout ends here too, because the base's onLayoutMissing calls onClickClose.
void yinsiDialog::onClickClose() {
    refuse();
}

void yinsiDialog::refuse() {
    if (answered_) return;
    answered_ = true;
    ConsentGate::refuseTerms();
}
