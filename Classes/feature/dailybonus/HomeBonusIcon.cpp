/*
 * Shows whether today's bonus waits and opens the bonus dialog on a tap. paint() decides the whole
 * look by comparing today_ with the last claim day kept in GameData. It runs at init, on the
 * "game_update_top_info" notification and when the one-second tick finds that the local day has
 * changed.
 */
#include "feature/dailybonus/HomeBonusIcon.h"

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "feature/dailybonus/DailybonusDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"

HomeBonusIcon* HomeBonusIcon::create() {
    return eng::createAutoreleased<HomeBonusIcon>();
}

HomeBonusIcon::HomeBonusIcon() {
    setClassName("HomeBonusIcon");
    csbPath = "res/home/ui/BonusUI.csb";
    setUsedPlistVec({"res/home/plist/home_daily"});
    // Set before onInitView(), whose first paint() already compares against it.
    today_ = localDayNumber();
}

void HomeBonusIcon::onInitView() {
    BaseView::onInitView();
    paint();
}

void HomeBonusIcon::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(HomeBonusIcon::paint), "game_update_top_info");
    // The home screen can stay open across midnight: the new day's bonus must show without a
    // rebuild of the screen.
    schedule([this](float dt) { dayTick(dt); }, 1.f, "HomeBonusIcon::day");
}

void HomeBonusIcon::dayTick(float) {
    const int today = localDayNumber();
    if (today == today_) return;
    today_ = today;
    paint();
}

void HomeBonusIcon::paint(eng::Ref*) {
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    // With a last claim on day 200 and today_ at 201 the bonus waits; once the claim is stored as
    // 201 it does not. A stored day later than today_ also counts as claimed.
    claimable_ = GameData::getInstance(false)->getLastDailyBonusYDay() < today_;
    if (eng::Timeline* timeline = csb->getCsbTimeline()) {
        if (claimable_)
            timeline->gotoFrameAndPlay(0, true);
        else
            timeline->gotoFrameAndPause(0);
    }
    // The picture is swapped just when its frame is found, so a missing one leaves the former
    // picture in place.
    if (auto* reel = dynamic_cast<eng::Sprite*>(csb->getSubNode("btn/n/anim/reel")))
        if (auto* frame =
                get_sprite_frame("res/home/img/%s.png", claimable_ ? "icon_bonus" : "icon_bonus_complete"))
            reel->setSpriteFrame(frame);
    if (eng::Node* dot = csb->getSubNode("btn/n2")) dot->setVisible(claimable_);
    if (eng::Node* complete = csb->getSubNode("btn/n/anim/complete")) complete->setVisible(false);
}

void HomeBonusIcon::onBtnClicked(eng::ui::Widget* button) {
    if (!button || button->getTag() != kOpenTag) return;
    if (DailybonusDialog* dialog = DailybonusDialog::create()) GameHub::get()->showDialog(dialog);
}
