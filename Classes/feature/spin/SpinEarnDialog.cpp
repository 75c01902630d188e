/*
 * Shows the rewards of one wheel segment and pays them out a single time. The constructor looks
 * the rewards up by spin id, and the tag of the pressed button picks the plain claim or the ad
 * path. earnRewards adds the items to the game data before their flight starts, and
 * onEarnRewardsFinished then posts the top-bar notification and closes the dialog.
 */
#include "feature/spin/SpinEarnDialog.h"

#include "data/GameData.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/spin/SpinConfigMgr.h"
#include "sdk/AdsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Global_Func.h"

SpinEarnDialog* SpinEarnDialog::create(int spinId) {
    auto* dialog = new SpinEarnDialog(spinId);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

SpinEarnDialog::SpinEarnDialog(int spinId) : spinId_(spinId) {
    setClassName("SpinEarnDialog");
    csbPath = "res/dialog/spin/ui/EarnDialog.csb";
    setUsedPlistVec({"res/home/plist/dialog_spin", "res/dialog/stars/plist/reward"});
    rewards = SpinConfigMgr::getInstance(false)->getSpinData(spinId).rewards;
}

void SpinEarnDialog::onInitView() {
    ClaimItemsDialog::onInitView();
    if (CsbNode* csb = getCsbNode()) {
        convertToSpriteText(csb->getSubNode("root/btnx/txt"), "res/dialog/stars/img/fnt_odds/", "*2", 0.f);
        // Both captions enter lanTextMap before the onChangeLanguage call below, so that first
        // pass already covers them. A node that is missing or is not a Text is stored as null.
        lanTextMap["label_btn_claim"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/btn1/sig"));
        lanTextMap["title"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/ribbon/title"));
    }
    showWillEarnRewards();
    onChangeLanguage(nullptr);
    AdsDelegate::getInstance()->setVideoAdsReason("wheel_multi");
}

void SpinEarnDialog::showWillEarnRewards() {
    buildRewardItems("res/common/img/reward/item%d.png", 0.f, 100.f);
}

namespace {
constexpr int kGetTag = 20001;
constexpr int kDoubleTag = 20002;  // the rewarded double
}  // namespace

void SpinEarnDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || claimed) return;
    switch (button->getTag()) {
        case kGetTag:
            GameHub::get()->forbidTouch(true);
            onBtnGetClicked(button);
            break;
        case kDoubleTag:
            GameHub::get()->forbidTouch(true);
            onBtnDoubleClicked(button);
            break;
        default:
            break;  // the dialog closes itself once the prize is claimed
    }
}

void SpinEarnDialog::onBtnGetClicked(eng::ui::Widget*) {
    // multiple scales the logged and the granted amount alike in earnRewards, so it must be set
    // before that call: a reward of 50 stays 50 here and would be 100 at 2.
    multiple = 1;
    earnRewards();
}

void SpinEarnDialog::onBtnDoubleClicked(eng::ui::Widget*) {
    watchAdToDouble("wheel_multi");
}

void SpinEarnDialog::earnRewards() {
    if (claimed) return;
    // Set before anything is granted: a repeated call returns at the check above, and onBtnClicked
    // ignores further taps while the items fly.
    claimed = true;
    GameData* data = GameData::getInstance(false);
    for (const PropRewardInfo& reward : rewards) {
        logEventCoinSource(reward.itemId, reward.count * multiple, "spin", -1);
        data->addItemCount(reward.itemId, reward.count * multiple);
    }
    // Granted first: the prize is no longer waiting to be recovered after a restart.
    data->setSpinWaitEarnId(0);
    flyRewards();
}

void SpinEarnDialog::onEarnRewardsFinished() {
    ClaimItemsDialog::onEarnRewardsFinished();
    postNoti("game_update_top_info");
    close();
}
