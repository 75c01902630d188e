/*
 * Opens one gift's box, shows what is inside and earns it, singly or multiplied, through
 * ChristmasMgr. The caller creates the dialog, hands it the gift with setChristmasConfig and then
 * shows it; without a gift a claim does nothing. The box animation's events lead to the reward
 * items, a button leads to earnRewards, and the end of the reward flight closes the dialog. The
 * tree behind learns of the earned gift only on exit, by notification.
 */
#include "feature/christmas/ChristmasGiftEarnDialog.h"

#include <cstdio>

#include "data/QZUserDefault.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/Sequence.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/christmas/ChristmasMgr.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"
#include "utils/CsbActMgr.h"

// The second argument is not used. `multiple` is only what the dialog offers; the multiple really
// granted is settled by the button pressed.
ChristmasGiftEarnDialog* ChristmasGiftEarnDialog::create(int multiple, bool, int claimLabel) {
    auto* dialog = new ChristmasGiftEarnDialog(multiple, claimLabel);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

// Picks the layout by offer: below 2 the one without a multiplied claim, otherwise one of two that
// have it, depending on whether claimLabel is 0.
ChristmasGiftEarnDialog::ChristmasGiftEarnDialog(int offered, int claimLabel)
    : offered_(offered), claimLabel_(claimLabel) {
    setClassName("ChristmasGiftEarnDialog");
    setUsedPlistVec({"res/dialog/Christmas/plist/christmas", "res/dialog/stars/plist/reward"});
    if (offered < 2)
        csbPath = "res/dialog/Christmas/ui/ChristmasEarnDialog1.csb";
    else if (claimLabel != 0)
        csbPath = "res/dialog/Christmas/ui/ChristmasEarnDialogx1.csb";
    else
        csbPath = "res/dialog/Christmas/ui/ChristmasEarnDialogx.csb";
}

// Copies the rewards for display and keeps the gift itself for the claim and the exit check. A
// null gift empties the list.
void ChristmasGiftEarnDialog::setChristmasConfig(ChristmasConfig* gift) {
    gift_ = gift;
    rewards = gift ? gift->rewards : std::vector<PropRewardInfo>{};
}

void ChristmasGiftEarnDialog::onInitView() {
    ClaimItemsDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    box_ = csb->getSubNode("root/box");
    particle_ = csb->getSubNode("root/box/Particle_2");
    claimButton_ = csb->getSubNode("root/btns/btn1");
    if (box_) box_->setScale(0.9f);
    // Held back until the opening animation sends its "particle" event.
    if (auto* particle = dynamic_cast<eng::ParticleSystemQuad*>(particle_)) particle->stopSystem();
    if (offered_ >= 2) {
        // The one-button layout (nothing to multiply) has no doubled claim to label.
        char odds[16];
        std::snprintf(odds, sizeof odds, "*%d", offered_);
        convertToSpriteText(csb->getSubNode("root/btns/btnx/txt"), "res/dialog/stars/img/fnt_odds/", odds,
                            0.f);
    }
    // Needs claimLabel to be exactly 1 as well as an offer of at least 2, so gift 1, offered once,
    // shows its claim button right away.
    const bool delayedClaim = claimLabel_ == 1 && offered_ > 1;
    lanTextMap[delayedClaim ? "label_btn_claim3" : "label_btn_claim"] =
        dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/btns/btn1/sig"));
    if (delayedClaim && claimButton_) {
        // The plain claim stays hidden for 2 s and then fades in for 1 s, so it can be pressed
        // after about 3 s, while the multiplied one is there from the start.
        claimButton_->setVisible(false);
        scheduleOnce(schedule_selector(ChristmasGiftEarnDialog::onDelayShowClaim), 2.f);
    }
    onChangeLanguage(nullptr);
}

void ChristmasGiftEarnDialog::onEnterView() {
    ClaimItemsDialog::onEnterView();
    GameHub::get()->forbidTouch(true);
    // The star chests' own first dialog is no longer needed once the player has opened a gift.
    QZUserDefault::getInstance()->setBoolForKey("mUnlockStarBoxState", true);
    playStarBoxShowAnim();
}

// Without a box or an "open" animation there would be no "finish" event, so the rewards are shown
// directly.
void ChristmasGiftEarnDialog::playStarBoxShowAnim() {
    eng::Timeline* line =
        box_ ? CsbActMgr::getInstance()->createTimeLine("res/dialog/Christmas/ui/GiftEarnAnim.csb") : nullptr;
    if (!line || !line->hasAnimation("open")) {
        showWillEarnRewards();
        return;
    }
    box_->runAction(line);
    // Set before play so that no event of the opening is missed.
    line->setFrameEventCallFunc([this](const std::string& event) {
        if (event == "bomb") {
            Audio::getInstance()->playEffect("audio/e_Box");
        } else if (event == "particle") {
            if (auto* particle = dynamic_cast<eng::ParticleSystemQuad*>(particle_)) particle->resetSystem();
        } else if (event == "finish") {
            showWillEarnRewards();
        }
    });
    line->play("open", false);
}

// A button that is no widget is still shown; only the touch switching is left out.
void ChristmasGiftEarnDialog::onDelayShowClaim(float) {
    auto* button = dynamic_cast<eng::ui::Widget*>(claimButton_);
    if (!claimButton_) return;
    claimButton_->setVisible(true);
    claimButton_->setOpacity(0);
    if (button) button->setTouchEnabled(false);
    claimButton_->runAction(eng::Sequence::create(eng::FadeIn::create(1.f), eng::CallFunc::create([button] {
                                                      if (button) button->setTouchEnabled(true);
                                                  }),
                                                  nullptr));
}

// The items come from the inherited `rewards`, so setChristmasConfig has to be called before the
// box has opened.
void ChristmasGiftEarnDialog::showWillEarnRewards() {
    buildRewardItems("res/dialog/stars/img/items/item%d.png", 40.f, 355.f);
}

// After a claim every button is ignored, the close button too; the dialog then closes by itself
// when the rewards have flown.
void ChristmasGiftEarnDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || claimed) return;
    if (isCloseButton(button)) {
        ClaimItemsDialog::onBtnClicked(button);  // closing may destroy this dialog: nothing after it
        return;
    }
    GameHub::get()->forbidTouch(true);
    if (button->getTag() == kClaimTag)
        onBtnClaimClicked();
    else if (button->getTag() == kDoubleTag)
        onBtnDoubleClicked();
}

void ChristmasGiftEarnDialog::onBtnClaimClicked() {
    multiple = 1;
    earnRewards();
}

void ChristmasGiftEarnDialog::onBtnDoubleClicked() {
    watchAdToDouble("christmas_multi");
}

// `claimed` is set before the gift is earned, so a second call can't earn it twice. The count
// logged as "coins" is read after earnGift, so it is what the player holds once the gift is
// earned.
void ChristmasGiftEarnDialog::earnRewards() {
    if (claimed || !gift_) return;
    claimed = true;
    ChristmasMgr* mgr = ChristmasMgr::getInstance(false);
    mgr->earnGift(gift_, multiple);
    UtilsDelegate::getInstance()->logEventNameIII("christmas_reward", "id", gift_->getId(), "multi", multiple,
                                                  "coins", mgr->getSweetsCnt());
    flyRewards();
}

void ChristmasGiftEarnDialog::onEarnRewardsFinished() {
    ClaimItemsDialog::onEarnRewardsFinished();
    close();
}

// Checks the gift's state, so leaving without a claim tells the tree nothing. The order matters
// for gift 1: the status notification starts the marker's move first, then the tutorial goes on to
// its second step.
void ChristmasGiftEarnDialog::onExitView() {
    if (gift_ && gift_->getEarnState() == ChristmasConfig::kEarned) {
        postNoti("noti_christmas_status_update");
        if (gift_->getId() == 1) postNoti("noti_updat_christmas_tutorial");
    }
    ClaimItemsDialog::onExitView();
}
