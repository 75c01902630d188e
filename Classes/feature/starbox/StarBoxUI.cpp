/*
 * Keeps the star chest button on the home screen in step with the player's stars. updateStatus
 * recomputes the progress, passes the number of waiting chests to StarBoxDataMgr and redraws, and
 * the other methods go through it whenever the numbers may have changed. A tap opens the claim
 * dialog if a full chest waits, otherwise the preview. While on stage the view is registered in
 * GameHub, so other code can reach it there.
 */
#include "feature/starbox/StarBoxUI.h"

#include <cstdio>

#include "engine/actions/DelayTime.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/ui/LoadingBar.h"
#include "feature/starbox/SatrBoxEarnDialog.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "feature/starbox/StarBoxPreviewDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"

StarBoxUI* StarBoxUI::create() {
    return eng::createAutoreleased<StarBoxUI>();
}

StarBoxUI::StarBoxUI() {
    setClassName("StarBoxUI");
    csbPath = "res/home/ui/StarBoxUI.csb";
    setUsedPlistVec({"res/home/plist/feature_btns"});
}

void StarBoxUI::onInitView() {
    BaseView::onInitView();
    CsbNode* csb = getCsbNode();
    if (csb) {
        hotBg_ = csb->getSubNode("btn/anim/hotbg");
        hot_ = convertToSpriteText(csb->getSubNode("btn/anim/hotv"), "res/home/img/earn_gold/fnt_hot/", "",
                                   -1.f);
        number_ = convertToSpriteText(csb->getSubNode("btn/anim/number"), "res/home/img/starsbox/fnt_stat/",
                                      "", 0.f);
    }
    updateStatus(true);
}

void StarBoxUI::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(StarBoxUI::onUpdateStarBoxStatus), "noti_update_starbox_status");
    addNotiListner(callfuncO_selector(StarBoxUI::onShakeStarBox), "noti_shake_starbox");
}

void StarBoxUI::onEnter() {
    BaseView::onEnter();
    GameHub::get()->setStarBoxUI(this);
}

void StarBoxUI::onExit() {
    // Cleared only if this view is still the registered one, so that a newer one which has already
    // entered keeps its place.
    if (GameHub::get()->getStarBoxUI() == this) GameHub::get()->setStarBoxUI(nullptr);
    BaseView::onExit();
}

void StarBoxUI::updateStatus(bool fromSaved) {
    // From the saved state the count starts afresh; otherwise it goes one star beyond what the
    // button last counted, so 24 becomes 25 without reading the saved totals.
    const int counted = fromSaved ? StarBoxDataMgr::savedStarCount() : progress_.counted + 1;
    StarBoxDataMgr* boxes = StarBoxDataMgr::getInstance(false);
    progress_ = boxes->computeProgress(counted);
    // Must follow computeProgress, so that readers of the manager's count see the same number as
    // the badge.
    boxes->setCanEarnRewardCnt(progress_.earnable);
    updateView();
}

void StarBoxUI::updateView() {
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    const bool waiting = progress_.earnable >= 1;
    if (waiting)
        csb->play("animation0", true);
    else
        csb->gotoFrame(0);
    if (hotBg_) hotBg_->setVisible(waiting);
    if (hot_) {
        hot_->setVisible(waiting);
        // One waiting chest shows "!", three show "3"; the text set at 0 is not seen, as the label
        // is hidden then.
        hot_->setString(progress_.earnable == 1 ? "!" : std::to_string(progress_.earnable));
    }
    char text[32];
    const bool passed = progress_.need == 0;  // every chest passed: the stars to spare, of none
    std::snprintf(text, sizeof(text), "%d/%d", passed ? progress_.available : progress_.progress,
                  progress_.need);
    if (number_) number_->setString(text);
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(csb->getSubNode("btn/anim/bar1")))
        bar->setPercent(passed ? 0.f : progress_.progress * 100.f / progress_.need);
}

void StarBoxUI::onBtnClicked(eng::ui::Widget*) {
    // Counted anew before choosing, so the dialog follows the saved stars and not a count that
    // updateStatus(false) has moved on.
    updateStatus(true);
    if (progress_.earnable >= 1)
        showDialog(SatrBoxEarnDialog::create());
    else
        showDialog(StarBoxPreviewDialog::create());
}

void StarBoxUI::onUpdateStarBoxStatus(eng::Ref*) {
    updateStatus(true);
}

void StarBoxUI::onShakeStarBox(eng::Ref*) {
    CsbNode* csb = getCsbNode();
    eng::Node* pulse = csb ? csb->getSubNode("btn/anim/br") : nullptr;
    if (!pulse) return;
    // Stops a pulse still running, so that quick repeats do not scale the node at the same time.
    // Each full pulse ends at scale 1.
    pulse->stopAllActions();
    pulse->runAction(eng::Sequence::create(eng::ScaleTo::create(0.25f, 1.1f), eng::ScaleTo::create(0.1f, 1.f),
                                           eng::DelayTime::create(0.1f), nullptr));
}
