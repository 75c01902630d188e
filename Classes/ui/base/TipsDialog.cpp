/*
 * Asks a yes/no question and runs the callback of the answer. create stores the keys and
 * callbacks, onInitView ties the layout's pictures and text to their language keys, and
 * onBtnClicked tells the two buttons apart by tag. The yes callback runs after the dialog is
 * closed, the no callback before.
 */
#include "ui/base/TipsDialog.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"

TipsDialog* TipsDialog::create(const std::string& titleKey, const std::string& textKey,
                               std::function<void()> yesCallback, std::function<void()> noCallback) {
    auto* dialog = new TipsDialog();
    dialog->titleKey_ = titleKey;
    dialog->textKey_ = textKey;
    dialog->yesCallback_ = std::move(yesCallback);
    dialog->noCallback_ = std::move(noCallback);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

TipsDialog::TipsDialog() {
    setClassName("TipsDialog");
    csbPath = "res/dialog/common/ui/tipsDialog.csb";
}

void TipsDialog::onInitView() {
    BaseView::onInitView();
    clearLanNodeInfo();
    CsbNode* layout = getCsbNode();
    // A missing layout, a missing node or a node of another type gives null, and that null is
    // still stored under the key.
    auto sprite = [layout](const char* path) {
        return layout ? dynamic_cast<eng::Sprite*>(layout->getSubNode(path)) : nullptr;
    };
    lanSpriteMap[titleKey_] = sprite("root/title");
    lanTextMap[textKey_] = layout ? dynamic_cast<eng::ui::Text*>(layout->getSubNode("root/txt")) : nullptr;
    lanSpriteMap["yes"] = sprite("root/yes/sig");
    lanSpriteMap["no"] = sprite("root/no/sig");
    onChangeLanguage(nullptr);
}

void TipsDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    if (button->getTag() == kYesTag) {
        // The callback is copied first, so that after close() nothing is read from the dialog.
        auto yes = yesCallback_;
        close();
        if (yes) yes();
    } else if (button->getTag() == kNoTag) {
        if (noCallback_) {
            // Emptied before the call, so a second "no" click cannot run it again.
            auto no = std::move(noCallback_);
            noCallback_ = nullptr;
            no();
        }
        close();
    }
}
