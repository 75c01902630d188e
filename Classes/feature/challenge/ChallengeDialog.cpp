#include "feature/challenge/ChallengeDialog.h"

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/challenge/ChallengeLevelStart.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"

ChallengeDialog* ChallengeDialog::create() {
    auto* dialog = new ChallengeDialog();
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

ChallengeDialog::ChallengeDialog() {
    // Its own name: the map's queue tells it apart by name, and under the base's name the dialog
    // stack would refuse it beside any other dialog that kept the base's name.
    setClassName("ChallengeDialog");
    csbPath = "res/dialog/challenge/ui/ChallengeDialog.csb";
    setUsedPlistVec({"res/dialog/challenge/plist/challenge"});
    date_ = ChallengeConfigMgr::getInstance(false)->getCurDate();
    AdsDelegate::getInstance()->setAttribution("challenge");
}

void ChallengeDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    lanTextMap["dpr_ti_challenge"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("base/title"));
    lanTextMap["label_btn_play"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("base/btn_play/sig"));
    lanTextMap["challenge_tip"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("base/txt"));
    onChangeLanguage(nullptr);
}

void ChallengeDialog::onEnterView() {
    BaseDialog::onEnterView();
    ChallengeConfigMgr::getInstance(false)->setChallengeYDay(localDayNumber());
    UtilsDelegate::getInstance()->logEventNameII(
        "challenge_dialog", "now_level", GameData::getInstance(false)->getBestNewLevelId() - 1, "value", 1);
}

void ChallengeDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || isCloseButton(button)) {
        BaseDialog::onBtnClicked(button);  // closing may destroy this dialog: nothing after it
        return;
    }
    if (button->getName() != "btn_play") return;
    LevelData* level = challenge_start::levelFor(date_);
    if (!level) return;
    challenge_start::logStart(date_, "dialog", "needless_ad");
    challenge_start::play(level);
    // Nothing the map's queue chained to this dialog's closing runs: the level starts instead.
    removeCallback = nullptr;
    close();
}
