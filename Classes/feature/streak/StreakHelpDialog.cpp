/*
 * Fits one localised text into a list and lets the list scroll only if the text is too tall. The
 * work sits in onChangeLanguage, so each language's text is measured anew, since its height
 * depends on the wording.
 */
#include "feature/streak/StreakHelpDialog.h"

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"
#include "utils/CStrinCfg.h"

StreakHelpDialog* StreakHelpDialog::create() {
    return eng::createAutoreleased<StreakHelpDialog>();
}

StreakHelpDialog::StreakHelpDialog() {
    setClassName("StreakHelpDialog");
    csbPath = "res/dialog/streak/ui/StreakHelpDialog.csb";
    setUsedPlistVec({"res/dialog/streak/plist/streak"});
}

void StreakHelpDialog::onInitView() {
    BaseDialog::onInitView();
    if (CsbNode* csb = getCsbNode())
        if (auto* title = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title")))
            lanSpriteMap["label_tips_title"] = title;
}

void StreakHelpDialog::onChangeLanguage(eng::Ref* object) {
    BaseDialog::onChangeLanguage(object);
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    auto* list = dynamic_cast<eng::ui::ScrollView*>(csb->getSubNode("root/list"));
    // The text is looked for inside the list's inner container first, then by its path from the
    // root; without a list or a text nothing is laid out.
    auto* text =
        list ? dynamic_cast<eng::ui::Text*>(csb->getSubNode("txt", list->getInnerContainer())) : nullptr;
    if (!text) text = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/list/txt"));
    if (!list || !text) return;
    // The width has to be set before measuring, because it decides where lines wrap and so the
    // height.
    text->setTextAreaSize(eng::Size(kTextWidth, 0.f));
    text->setString(getLocalString("winstreak_tip"));
    const eng::Size size = text->getAutoRenderSize();
    if (size.height > kListHeight) {
        // A long text: the list scrolls over it from its top.
        text->setContentSize(size);
        list->setInnerContainerSize(eng::Size(list->getContentSize().width, size.height));
        // Half of each size is the middle of the inner container: a text 600 high sits at y = 300.
        text->setPosition(list->getContentSize().width * 0.5f, size.height * 0.5f);
        list->setTouchEnabled(true);
        // Comes after the resize, since the top depends on the inner height.
        list->jumpToTop();
    } else {
        list->setTouchEnabled(false);
    }
}
