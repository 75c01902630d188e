/*
 * Shows the tips with a close button that stays hidden until the entry animation is over.
 * onInitView binds the texts and hides the button, onEnterView plays the first animation of the
 * layout, and its "finish" event brings the button in through showBtnClose. When there is no
 * animation to wait for, the button is asked for at once, since no "finish" would ever come.
 */
#include "feature/christmas/ChristmasHelpDialog.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/Sequence.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"

ChristmasHelpDialog* ChristmasHelpDialog::create() {
    auto* dialog = new ChristmasHelpDialog();
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

ChristmasHelpDialog::ChristmasHelpDialog() {
    // A name of its own: under the base's name the dialog stack would refuse it beside any other
    // dialog that kept the base's name.
    setClassName("ChristmasHelpDialog");
    csbPath = "res/dialog/Christmas/ui/HelpDialog.csb";
    setUsedPlistVec({"res/dialog/Christmas/plist/christmas"});
}

void ChristmasHelpDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    lanTextMap["christmas_tip1"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/tip1"));
    lanTextMap["christmas_tip2"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/tip2"));
    lanTextMap["christmas_tip3"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/tip3"));
    lanTextMap["ti_how_christmas"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/title_bg/title_0"));
    // Called once the four labels are in the map, so that they are there when the language is
    // applied.
    onChangeLanguage(nullptr);
    if (eng::Node* close = csb->getSubNode("root/btn_close")) close->setVisible(false);
}

void ChristmasHelpDialog::onEnterView() {
    BaseDialog::onEnterView();
    CsbNode* csb = getCsbNode();
    eng::Timeline* line = csb ? csb->getCsbTimeline() : nullptr;
    if (!line || line->getAnimations().empty()) {
        showBtnClose();
        return;
    }
    csb->play(line->getAnimations().front().name, false, [this](const std::string& event) {
        if (event == "finish") showBtnClose();
    });
}

void ChristmasHelpDialog::showBtnClose() {
    CsbNode* csb = getCsbNode();
    eng::Node* close = csb ? csb->getSubNode("root/btn_close") : nullptr;
    if (!close) return;
    auto* button = dynamic_cast<eng::ui::Widget*>(close);
    close->setVisible(true);
    // The button fades in from nothing over half a second and takes touches only after that, so a
    // tap on a barely visible button does nothing.
    close->setOpacity(0);
    if (button) button->setTouchEnabled(false);
    close->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::CallFunc::create([button] {
                                               if (button) button->setTouchEnabled(true);
                                           }),
                                           nullptr));
}

void ChristmasHelpDialog::onBtnClicked(eng::ui::Widget* button) {
    // Only the close button takes the base's path; any other button, or none at all, closes the
    // dialog directly.
    if (button && isCloseButton(button))
        BaseDialog::onBtnClicked(button);
    else
        close();
}
