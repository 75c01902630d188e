/*
 * Runs a yes/no question whose wording, buttons and tags come from the Layout a subclass passes
 * in. A yes goes through onYes, then the interstitial, then onInterstitialDone, and decided_ makes
 * the dialog ignore further presses from then on.
 */
#include "ui/dialog/LevelConfirmDialog.h"

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "sdk/AdsDelegate.h"
#include "ui/base/CsbNode.h"

// Layout is copied, but its strings are not: the pointers must stay valid as long as the dialog,
// as string literals do.
LevelConfirmDialog::LevelConfirmDialog(const char* className, const char* layoutPath, const char* sheet,
                                       const Layout& layout)
    : layout_(layout) {
    setClassName(className);
    csbPath = layoutPath;
    setUsedPlistVec({sheet});
}

void LevelConfirmDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    clearLanNodeInfo();
    lanSpriteMap[layout_.titleKey] = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title"));
    lanTextMap[layout_.textKey] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/txt"));
    lanSpriteMap["yes"] =
        dynamic_cast<eng::Sprite*>(csb->getSubNode(std::string(layout_.yesButton) + "/icon"));
    lanSpriteMap["no"] = dynamic_cast<eng::Sprite*>(csb->getSubNode(std::string(layout_.noButton) + "/icon"));
    onChangeLanguage(nullptr);
}

void LevelConfirmDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || decided_) return;
    if (button->getTag() == layout_.noTag) {
        close();
        return;
    }
    // Tags other than the two answers fall through to the base dialog's handling.
    if (button->getTag() != layout_.yesTag) {
        BaseDialog::onBtnClicked(button);
        return;
    }
    // Set before onYes and the ad, so presses arriving meanwhile cannot answer again.
    decided_ = true;
    forbidTouch(true);
    onYes();
    AdsDelegate::getInstance()->showInterstitialAds([this](int, const std::string&) { onInterstitialDone(); },
                                                    this);
}
