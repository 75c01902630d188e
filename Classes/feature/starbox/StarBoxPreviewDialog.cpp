/*
 * Presents the contents of the chest after the last opened one, together with the star progress.
 * The progress is computed once in the constructor and stays fixed while the dialog is open.
 * refresh, called from onInitView, loads the chest into next_ and fills the item row, slider and
 * counter, while onChangeLanguage writes the hint from the same two members. The entrance
 * animation locks touch, and closing releases it even if that animation has not finished.
 */
#include "feature/starbox/StarBoxPreviewDialog.h"

#include <cstdio>

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "feature/reward/RewardItemNode.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"

StarBoxPreviewDialog* StarBoxPreviewDialog::create() {
    return eng::createAutoreleased<StarBoxPreviewDialog>();
}

StarBoxPreviewDialog::StarBoxPreviewDialog() {
    setClassName("StarBoxPreviewDialog");
    csbPath = "res/dialog/stars/ui/StarBoxPreviewDialog.csb";
    setDialogType(GAME_DIALOG_STAR_BOX);
    setUsedPlistVec({"res/home/plist/dialog_starbox", "res/dialog/stars/plist/reward"});
    // Uses the saved star count, so stars still flying towards the chest are not included.
    progress_ = StarBoxDataMgr::getInstance(false)->computeProgress(StarBoxDataMgr::savedStarCount());
}

void StarBoxPreviewDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    if (auto* text = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/title")))
        lanTextMap["label_starchest_title"] = text;
    if (auto* text = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/button_play/play")))
        lanTextMap["btn_continue"] = text;
    refresh();
}

void StarBoxPreviewDialog::refresh() {
    CsbNode* csb = getCsbNode();
    eng::Node* row = csb->getSubNode("root/item");
    if (row) row->removeAllChildren();
    // onChangeLanguage picks its hint by next_.items, so until this line has run it takes the
    // chest to be empty.
    next_ = StarBoxDataMgr::getInstance(false)->getStarBoxData(progress_.last + 1);
    const int n = static_cast<int>(next_.items.size());
    // Past the last chest the lookup returns an empty one, and the "nomore" node takes the place
    // of the item row.
    if (eng::Node* nomore = csb->getSubNode("root/nomore")) nomore->setVisible(n == 0);
    for (int k = 0; row && k < n; ++k) {
        CsbNode* item = RewardItemNode::create(this, next_.items[k], "res/dialog/stars/img/items/item%d.png",
                                               eng::Vec2(-73.f * (n - 1) + 146.f * k, 0.f));
        if (!item) continue;
        item->setScale(n == 1 ? 1.f : 0.83f);
        item->setOpacity(255);
        if (SpriteText* label = RewardItemNode::countLabel(item)) label->setVisible(true);
        row->addChild(item);
        item->play("wait", true);
    }
    // need is 0 only when every chest is passed, and this check also keeps the percentage below
    // from dividing by zero. Otherwise 15 of 20 stars give 1500 / 20 = 75, with fractions cut off.
    const bool passed = progress_.need == 0;
    if (auto* slider = dynamic_cast<eng::ui::Slider*>(csb->getSubNode("root/starsbox/Slider")))
        slider->setPercent(passed ? 0 : progress_.progress * 100 / progress_.need);
    char text[32];
    // Once every chest is passed, the counter shows the unspent stars over 0, for example "12/0".
    std::snprintf(text, sizeof(text), "%d/%d", passed ? progress_.available : progress_.progress,
                  progress_.need);
    convertToSpriteText(csb->getSubNode("root/starsbox/starsnum"), "res/dialog/stars/img/fnt_star/", text,
                        0.f);
}

void StarBoxPreviewDialog::onChangeLanguage(eng::Ref* object) {
    BaseDialog::onChangeLanguage(object);
    CsbNode* csb = getCsbNode();
    // The scroll view keeps its children in its inner container.
    auto* list = csb ? dynamic_cast<eng::ui::ScrollView*>(csb->getSubNode("root/txtList")) : nullptr;
    auto* label =
        list ? dynamic_cast<eng::ui::Text*>(list->getInnerContainer()->getChildByName("text")) : nullptr;
    if (!label) return;
    if (next_.items.empty()) {
        label->setString(getLocalString("chest_tip_empty"));
        return;
    }
    std::string text = getLocalString("box_tip");
    const size_t at = text.find("%d");
    // Puts the current chest's full star count in place of the first "%d"; a translation without
    // that mark is shown as it is.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(progress_.need));
    label->setString(text);
}

void StarBoxPreviewDialog::onEnter() {
    BaseDialog::onEnter();
    CsbNode* csb = getCsbNode();
    // Touch is locked only when the animation exists, because its "finish" event is what unlocks
    // it.
    if (!csb || !csb->existAnim("show")) return;
    GameHub::get()->forbidTouch(true);
    csb->play("show", false, [](const std::string& event) {
        if (event == "finish") GameHub::get()->forbidTouch(false);
    });
}

void StarBoxPreviewDialog::onExitView() {
    GameHub::get()->forbidTouch(false);  // closed before its entrance ended
    BaseDialog::onExitView();
}

void StarBoxPreviewDialog::onBtnClicked(eng::ui::Widget* button) {
    BaseDialog::onBtnClicked(button);
    // The close button is left to the base class above; any other button closes the dialog here.
    if (button && !isCloseButton(button)) close();
}
