/*
 * Counts down the streak's window and reacts when it ends. refresh lets StreakConfig apply its
 * decay, takes the resulting deadline and starts or stops the per-frame tick; tick hands back to
 * refresh once the deadline is past. A "noti_streak_status_update" notification also leads to
 * refresh, which is how the button learns of a window renewed elsewhere.
 */
#include "feature/streak/StreakBtnUI.h"

#include "data/LocalDay.h"
#include "feature/streak/StreakConfig.h"
#include "feature/streak/StreakDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"

namespace {

constexpr const char* kTickKey = "streak_btn_clock";

}  // namespace

StreakBtnUI* StreakBtnUI::create() {
    return eng::createAutoreleased<StreakBtnUI>();
}

StreakBtnUI::StreakBtnUI() {
    setClassName("StreakBtnUI");
    csbPath = "res/home/ui/StreakUI.csb";
    setUsedPlistVec({"res/home/plist/home_daily"});
}

void StreakBtnUI::onInitView() {
    BaseView::onInitView();
    if (CsbNode* csb = getCsbNode())
        clock_ =
            convertToSpriteText(csb->getSubNode("btn/n/clock/txt"), "res/home/img/time_fnt/", "00:00", 0.f);
    refresh();
}

void StreakBtnUI::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(StreakBtnUI::refresh), "noti_streak_status_update");
}

std::string StreakBtnUI::getClockText() const {
    return clock_ ? clock_->getString() : std::string();
}

void StreakBtnUI::refresh(eng::Ref*) {
    StreakConfig* config = StreakConfig::getIntance(false);
    // Must come before the reads below: the decay can lower the streak and move the deadline into
    // a later window, and the clock would otherwise count to a stale one.
    config->updateStreakStatus();
    deadline_ = config->getStreakWaitTime();
    const bool running = static_cast<int>(gameNow()) < deadline_ && config->getStreakWinCnt() > 0;
    CsbNode* csb = getCsbNode();
    eng::Node* clock = csb ? csb->getSubNode("btn/n/clock") : nullptr;
    eng::Node* win = csb ? csb->getSubNode("btn/n/win") : nullptr;
    unschedule(kTickKey);
    if (running) {
        if (clock) clock->setVisible(true);
        if (win) win->setVisible(true);
        tick(0.f);
        schedule([this](float dt) { tick(dt); }, 1.f / 60.f, kTickKey);
    } else {
        if (clock_) clock_->setString("00:00");
        if (win) win->setVisible(false);
    }
}

void StreakBtnUI::tick(float) {
    const int remain = deadline_ - static_cast<int>(gameNow());
    // Zero still draws "00:00"; the end is handled when the remainder turns negative, one second
    // after the deadline.
    if (remain >= 0) {
        if (clock_) clock_->setString(streakClockText(remain));
        return;
    }
    unschedule(kTickKey);
    refresh();
    // refresh has just applied the decay, so a streak that fell from 3 to 2 now differs from the 3
    // last shown, and the dialog opens to play the step down.
    if (StreakConfig::getIntance(false)->isChange()) {
        if (StreakDialog* dialog = StreakDialog::create()) {
            dialog->setAutoClose(true);
            GameHub::get()->showDialog(dialog);
        }
    }
}

void StreakBtnUI::onBtnClicked(eng::ui::Widget*) {
    if (StreakDialog* dialog = StreakDialog::create()) GameHub::get()->showDialog(dialog);
}
