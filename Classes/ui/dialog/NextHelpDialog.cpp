/*
 * Fills three fixed rows of a help layout from a constant table and closes itself whichever button
 * is tapped. onInitView finds each row's node by name and gives it a picture and two texts in the
 * current language, then registers the title picture for language changes.
 */
#include "ui/dialog/NextHelpDialog.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"
#include "utils/CStrinCfg.h"

namespace {

struct HelpRow {
    const char* node;
    const char* picture;
    const char* title;
    const char* text;
};
// The first column must match node names under "root/items/" in the layout; the last two are
// string keys, looked up when the view is built.
constexpr HelpRow kRows[] = {
    {"item1", "res/dialog/nextlevel/img/dpr_prop_tips_107.png", "item_energy", "item_tip_energy"},
    {"item2", "res/dialog/nextlevel/img/dpr_prop_tips_108.png", "item_lightball", "item_tip_lightball"},
    {"item3", "res/dialog/nextlevel/img/dpr_prop_tips_106.png", "item_slot", "item_tip_superlaunch"},
};

}  // namespace

NextHelpDialog* NextHelpDialog::create() {
    return eng::createAutoreleased<NextHelpDialog>();
}

NextHelpDialog::NextHelpDialog() {
    setClassName("NextHelpDialog");
    csbPath = "res/dialog/nextlevel/ui/HelpDialog.csb";
    setDialogType(GAME_DIALOG_NEXT_LEVEL);
}

void NextHelpDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    for (const HelpRow& row : kRows) {
        eng::Node* item = csb->getSubNode(std::string("root/items/") + row.node);
        // A row missing from the layout is skipped, and the other rows are still filled.
        if (!item) continue;
        if (auto* icon = dynamic_cast<eng::Sprite*>(csb->getSubNode("ico", item)))
            icon->setSpriteFrame(row.picture);
        if (auto* title = dynamic_cast<eng::ui::Text*>(csb->getSubNode("title", item)))
            title->setString(getLocalString(row.title));
        if (auto* text = dynamic_cast<eng::ui::Text*>(csb->getSubNode("txt", item))) {
            if (text->getLabelRenderer()) text->getLabelRenderer()->setLineSpacing(-5.f);
            text->setString(getLocalString(row.text));
        }
    }
    clearLanNodeInfo();
    // The cast gives null when the title is missing or is not a sprite, so this entry can hold
    // null.
    lanSpriteMap["dpr_ti_boosts"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title"));
    onChangeLanguage(nullptr);
}

void NextHelpDialog::onBtnClicked(eng::ui::Widget* button) {
    // The base handling closes the card for its close button; every other button closes it here.
    const bool baseCloses = isCloseButton(button);
    BaseDialog::onBtnClicked(button);
    if (!baseCloses) close();
}
