/*
 * Runs one spin of the wheel, from the button to the claim dialog. The constructor copies the
 * table and fixes the mode, and onInitView binds the layout's nodes, which may be missing and are
 * checked before use. The result is drawn, paid for and saved before the wheel moves; the
 * animation only shows it. If the claim never finishes, SpinConfigMgr::recoverUnclaimedSpin can
 * grant the saved id. Touches are blocked from a button press until the spin fails to start or the
 * dialog exits.
 */
#include "feature/spin/SpinDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseOf.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/spin/QZSpinBy.h"
#include "feature/spin/SpinEarnDialog.h"
#include "sdk/RewardedAd.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"

namespace {

constexpr int kSpinTag = 10002;

}  // namespace

SpinDialog* SpinDialog::create() {
    auto* dialog = new SpinDialog();
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

SpinDialog::SpinDialog() {
    setClassName("SpinDialog");
    csbPath = "res/dialog/spin/ui/SpinDialog.csb";
    setDialogType(GAME_DIALOG_SPIN);
    setPopAnim(false);
    setSupportBackKeyClose(false);
    setUsedPlistVec({"res/home/plist/dialog_spin"});
    goldAddEnabled = false;
    rows_ = SpinConfigMgr::getInstance(false)->getSpinDatas();
    GameData* data = GameData::getInstance(false);
    // The free spin goes first: 1 free and 9 ad spins give mode 1, 0 and 9 give mode 2. The mode
    // isn't computed again after the spin.
    mode_ = data->getSpinCommonTimes() >= 1 ? 1 : data->getSpinAdsTimes() >= 1 ? 2 : 0;
}

void SpinDialog::onInitView() {
    BaseEarnDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    title_ = csb->getSubNode("root/frame/Node_1/title");
    spinLabel_ = csb->getSubNode("root/btn_spin/sig");
    adIcon_ = csb->getSubNode("root/btn_spin/ads");
    wheel_ = csb->getSubNode("root/spin");
    spinButton_ = csb->getSubNode("root/btn_spin");
    closeButton_ = csb->getSubNode("root/btn_close");
    lights_ = csb->getSubNode("root/frame/lights");
    // Child order is segment order, so child i shows row i. The counts are converted before
    // updateView, which looks for them as SpriteText.
    if (eng::Node* items = csb->getSubNode("root/spin/items"))
        for (eng::Node* segment : items->getChildren()) {
            segments_.push_back(segment);
            convertToSpriteText(segment->getChildByName("cnt"), "res/dialog/spin/img/fnt_cnt/", "", -2.f);
        }
    updateView();
    // Called once by hand so that the lights don't wait 0.6 s for their first pattern.
    updateWaitlights(0.f);
    schedule(schedule_selector(SpinDialog::updateWaitlights), kIdleLightsInterval);
    // Blocks touches while the dialog joins; without that animation they are freed at once.
    GameHub::get()->forbidTouch(true);
    if (csb->existAnim("join"))
        csb->play("join", false, [](const std::string& event) {
            if (event == "finish") GameHub::get()->forbidTouch(false);
        });
    else
        GameHub::get()->forbidTouch(false);
}

void SpinDialog::updateView() {
    if (adIcon_) adIcon_->setVisible(mode_ == 2);
    for (size_t i = 0; i < segments_.size() && i < rows_.size(); ++i) {
        const SpinData& row = rows_[i];
        // A row without rewards leaves the segment as the layout drew it.
        if (row.rewards.empty()) continue;
        eng::SpriteFrame* frame =
            row.icon.empty() ? get_sprite_frame("res/dialog/spin/img/item/item%d.png", row.rewards[0].itemId)
                             : get_sprite_frame("res/dialog/spin/img/item/%s.png", row.icon.c_str());
        if (auto* ico = dynamic_cast<eng::Sprite*>(segments_[i]->getChildByName("ico")); ico && frame)
            ico->setSpriteFrame(frame);
        if (auto* cnt = dynamic_cast<SpriteText*>(segments_[i]->getChildByName("cnt"))) {
            char text[32];
            std::snprintf(text, sizeof text, "*%d", row.rewards[0].count);
            cnt->setString(text);
        }
    }
    onChangeLanguage(nullptr);
}

void SpinDialog::onChangeLanguage(eng::Ref* object) {
    lanTextMap["title"] = dynamic_cast<eng::ui::Text*>(title_);
    lanTextMap["btn"] = dynamic_cast<eng::ui::Text*>(spinLabel_);
    BaseEarnDialog::onChangeLanguage(object);
}

// Lights every child whose index leaves the remainder `phase`: period 4 and phase 1 light children
// 1, 5, 9 and so on.
void SpinDialog::setLights(int period, int phase) {
    if (!lights_) return;
    int k = 0;
    for (eng::Node* light : lights_->getChildren()) light->setVisible(k++ % period == phase);
}

void SpinDialog::updateWaitlights(float) {
    if (!lights_) return;
    // The node's tag holds the blink state. From tag 0 the even lights show and the tag becomes 1,
    // then the odd ones show and it becomes 2, which is even again.
    const int p = lights_->getTag() % 2;
    lights_->setTag(p + 1);
    setLights(2, p);
}

void SpinDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    // Blocked before the branches, so a second press can't start another spin; each branch then
    // frees the touches or leaves that to a later step.
    GameHub::get()->forbidTouch(true);
    if (button->getTag() == kSpinTag)
        onSpinBtnClicked();
    else if (button->getTag() == kCloseTag || button->getName() == "btn_close")
        close();
    else
        GameHub::get()->forbidTouch(false);
}

void SpinDialog::onSpinBtnClicked() {
    if (mode_ == 1) {
        playSpinAnim();
        return;
    }
    if (mode_ == 0) {
        showToast(getLocalString("not_spin_times"));
        GameHub::get()->forbidTouch(false);
        return;
    }
    // The spin starts only once the ad is rewarded; otherwise the touches come back and no spin is
    // used.
    showRewardedAd(
        this, "wheel_times", [this] { playSpinAnim(); }, [] { GameHub::get()->forbidTouch(false); });
}

void SpinDialog::playSpinAnim() {
    const int index = SpinConfigMgr::getInstance(false)->drawIndex();
    // The draw uses the manager's current table but the dialog shows its own copy, so the index is
    // checked against the copy. Nothing has been spent at this point.
    if (index < 0 || index >= static_cast<int>(rows_.size()) || !wheel_) {
        GameHub::get()->forbidTouch(false);
        return;
    }
    // The idle blinking would otherwise overwrite the running lights during the turn.
    unschedule(schedule_selector(SpinDialog::updateWaitlights));
    drawn_ = index;
    GameData* data = GameData::getInstance(false);
    if (mode_ == 2 && data->getSpinAdsTimes() >= 1) data->setSpinAdsTimes(data->getSpinAdsTimes() - 1);
    if (mode_ == 1 && data->getSpinCommonTimes() >= 1)
        data->setSpinCommonTimes(data->getSpinCommonTimes() - 1);
    postNoti("game_update_top_info");
    postNoti("noti_spin_used");
    // Saved before the turn starts, so a game closed mid-spin still knows which segment was won.
    data->setSpinWaitEarnId(rows_[index].id);

    // The angle is added to the wheel's current rotation, so it fits a wheel that hasn't turned
    // yet. Index 3 turns 1800 - 135 = 1665 degrees.
    QZSpinBy* spin = QZSpinBy::create(kTurnTime, turnAngleFor(index));
    // At 95 degrees, 95 / 30 cuts to 3, so every fourth light from child 3 is lit.
    spin->stepCallback = [this](float rotation) { setLights(4, runningLightFor(rotation)); };
    wheel_->runAction(eng::Sequence::create(eng::EaseQuadraticActionOut::create(spin),
                                            eng::CallFunc::create([this, index] { showReward(index); }),
                                            nullptr));
    Audio::getInstance()->playEffect("audio/e_WheelRotate");
    for (eng::Node* button : {spinButton_, closeButton_})
        if (button) button->runAction(eng::FadeOut::create(0.25f));
}

// Plays the segment's "show" and opens the claim at its "finish". When the segment or the
// animation is missing, a 0.5 s delay opens it instead, so the spin still reaches its claim.
void SpinDialog::showReward(int index) {
    const int id = rows_[index].id;
    auto openClaim = [this, id] {
        showDialog(SpinEarnDialog::create(id));
        close();
    };
    eng::Timeline* line = index < static_cast<int>(segments_.size())
                              ? CsbActMgr::getInstance()->createTimeLine("res/dialog/spin/ui/RewardItem.csb")
                              : nullptr;
    if (line && line->hasAnimation("show")) {
        segments_[index]->runAction(line);
        // Set before play, so the "finish" event finds its handler.
        line->setFrameEventCallFunc([openClaim](const std::string& event) {
            if (event == "finish") openClaim();
        });
        line->play("show", false);
    } else {
        delay_func(openClaim, 0.5f, this);
    }
    Audio::getInstance()->playEffect("audio/e_WheelGet");
    if (CsbNode* csb = getCsbNode()) csb->play("show", false);
    if (auto* particle = eng::ParticleSystemQuad::create("particle/spinlight_1.plist")) {
        particle->setAutoRemoveOnFinish(true);
        wheel_->addChild(particle, 5);
    }
}

void SpinDialog::onExitView() {
    // A completed spin and the close button both leave touches blocked, so they are freed here.
    GameHub::get()->forbidTouch(false);
    BaseEarnDialog::onExitView();
}
