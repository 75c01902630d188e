/*
 * Fills a home-screen button with today's date and an attention mark, and opens the calendar
 * dialog on a tap. Nothing is cached: updateView works both out again from ChallengeConfigMgr,
 * once when the layout is ready and then on each daily-tasks status notification.
 */
#include "feature/challenge/ChallengeUI.h"

#include <cstdio>

#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"

ChallengeUI* ChallengeUI::create() {
    auto* view = new ChallengeUI();
    return eng::autoreleaseOrDelete(view, view->init());
}

ChallengeUI::ChallengeUI() {
    setClassName("ChallengeUI");
    csbPath = "res/home/ui/ChallengeUI.csb";
    setUsedPlistVec({"res/home/plist/events"});
}

void ChallengeUI::onInitView() {
    BaseView::onInitView();
    if (CsbNode* csb = getCsbNode()) {
        icon_ = csb->getSubNode("btn/anim/icon/ico");
        mark_ = convertToSpriteText(csb->getSubNode("btn/anim/dot/txt"), "res/home/img/earn_gold/fnt_hot/",
                                    "!", 0.f);
        date_ =
            convertToSpriteText(csb->getSubNode("btn/anim/cal/txt"), "res/home/img/challenge/fnt/", "", -2.f);
    }
    updateView();
}

void ChallengeUI::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(ChallengeUI::onStatusUpdate), "noti_dailytasks_status_update");
}

void ChallengeUI::onStatusUpdate(eng::Ref*) {
    updateView();
}

// 20240315 gives month 3 and day 15, so 'A' + 2 and the text "C15". The month part has to be 1 to
// 12 for the letter to fall within A to L.
std::string ChallengeUI::dateText(int yyyymmdd) {
    char text[8];
    std::snprintf(text, sizeof text, "%c%02d", 'A' + (yyyymmdd / 100 % 100 - 1), yyyymmdd % 100);
    return text;
}

// A day without a config has nothing to play, so it is not marked; state 2 is the one that clears
// the mark.
bool ChallengeUI::isMarked() const {
    ChallengeConfigMgr* mgr = ChallengeConfigMgr::getInstance(false);
    const int today = ChallengeConfigMgr::getTodayDate();
    return mgr->getConfig(today) && mgr->getChallengeState(today) != 2;
}

void ChallengeUI::updateView() {
    if (date_) date_->setString(dateText(ChallengeConfigMgr::getTodayDate()));
    // The text's parent is switched, so what is drawn around the "!" goes with it.
    if (mark_ && mark_->getParent()) mark_->getParent()->setVisible(isMarked());
}

void ChallengeUI::onBtnClicked(eng::ui::Widget*) {
    showDialog(CalendarDialog::create());
}
