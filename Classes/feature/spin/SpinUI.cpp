/*
 * Draws the wheel button in one of three states: no spins left, cooling down, or ready with a
 * looping animation. The spin count and the cool-down end are cached from SpinConfigMgr at
 * construction and read again after each "noti_spin_used", and updateView derives the whole look
 * from these two values. While a cool-down runs, a scheduled updateWaitTime rewrites the clock and
 * calls updateView once the time is up.
 */
#include "feature/spin/SpinUI.h"

#include <cstdio>

#include "data/LocalDay.h"
#include "feature/spin/SpinConfigMgr.h"
#include "feature/spin/SpinDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

SpinUI* SpinUI::create() {
    // A table the wheel cannot turn on leaves the button away.
    if (!SpinConfigMgr::getInstance(false)->isUsable()) return nullptr;
    auto* view = new SpinUI();
    return eng::autoreleaseOrDelete(view, view->init());
}

SpinUI::SpinUI() {
    setClassName("SpinUI");
    csbPath = "res/home/ui/SpinUI.csb";
    setUsedPlistVec({"res/home/plist/events"});
    // Before anything reads the counters: a new day gives its spins back.
    SpinConfigMgr::refillForToday();
    spinsLeft_ = SpinConfigMgr::getSpinsLeft();
    coolDownEnd_ = SpinConfigMgr::getCoolDownEnd();
}

void SpinUI::onInitView() {
    BaseView::onInitView();
    if (CsbNode* csb = getCsbNode()) {
        button_ = csb->getSubNode("btn");
        badgeBg_ = csb->getSubNode("btn/anim/hotbg");
        badge_ = convertToSpriteText(csb->getSubNode("btn/anim/hotv"), "res/home/img/earn_gold/fnt_hot/", "",
                                     -1.f);
        clock_ = csb->getSubNode("btn/anim/clock");
        clockText_ =
            convertToSpriteText(csb->getSubNode("btn/anim/clock/txt"), "res/home/img/time_fnt/", "", -1.f);
        if (clock_) clock_->setVisible(false);
    }
    // Runs after the nodes are looked up, because the badge is created with empty text and gets
    // its number here.
    updateView();
    SpinConfigMgr::recoverUnclaimedSpin();
}

void SpinUI::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(SpinUI::onSpinUsed), "noti_spin_used");
}

void SpinUI::onSpinUsed(eng::Ref*) {
    spinsLeft_ = SpinConfigMgr::getSpinsLeft();
    // The cool-down is started before its end is read, otherwise the cached end would still be the
    // one from before this spin.
    SpinConfigMgr::startCoolDownAfterSpin();
    coolDownEnd_ = SpinConfigMgr::getCoolDownEnd();
    updateView();
}

void SpinUI::updateView() {
    CsbNode* csb = getCsbNode();
    if (clock_) clock_->setVisible(false);
    const bool any = spinsLeft_ >= 1;
    if (badgeBg_) badgeBg_->setVisible(any);
    if (badge_) badge_->setVisible(any);
    if (!any) {
        // Frame 0 puts the button back to its resting pose; clearing the flag lets "get" start
        // again when spins return.
        if (getAnimPlaying_ && csb) csb->gotoFrame(0);
        getAnimPlaying_ = false;
        return;
    }
    if (badge_) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", spinsLeft_);
        // A single spin shows as "!", while three show as "3".
        badge_->setString(spinsLeft_ == 1 ? "!" : text);
    }
    if (gameNow() < coolDownEnd_) {
        getAnimPlaying_ = false;
        if (csb) csb->gotoFrame(0);
        if (clock_) clock_->setVisible(true);
        // Called once by hand so the clock has its text before the first scheduled tick. It cannot
        // bounce back into updateView, since a time below coolDownEnd_ leaves at least one whole
        // second.
        updateWaitTime(0.f);
        schedule(schedule_selector(SpinUI::updateWaitTime), 1.f / 60.f);
        return;
    }
    if (!getAnimPlaying_ && csb) {
        csb->play("get", true);
        getAnimPlaying_ = true;
    }
}

std::string SpinUI::coolDownText(long remaining) {
    char text[16];
    // Whole hours are dropped from the minutes: 3725 seconds give 62 - 60 = 2 minutes and 5
    // seconds, shown as "02:05".
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(remaining / 60 - remaining / 3600 * 60),
                  static_cast<int>(remaining % 60));
    return text;
}

void SpinUI::updateWaitTime(float) {
    const long remaining = coolDownEnd_ - static_cast<long>(gameNow());
    if (remaining < 1) {
        unschedule(schedule_selector(SpinUI::updateWaitTime));
        updateView();
        return;
    }
    if (clockText_) clockText_->setString(coolDownText(remaining));
}

void SpinUI::onBtnClicked(eng::ui::Widget*) {
    // The same two conditions as in updateView, in the same order, so the toast agrees with what
    // the button shows.
    if (spinsLeft_ < 1) {
        showToast(getLocalString("no_spin_times"));
        return;
    }
    if (gameNow() < coolDownEnd_) {
        showToast(getLocalString("wheel_cd"));
        return;
    }
    showDialog(SpinDialog::create());
}
