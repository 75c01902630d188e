/*
 * Shows the daily tasks as one button: the first unclaimed task with its icon and progress, a dot
 * for what can be claimed, and the time until midnight. The task data stays in DailyTasksMgr, and
 * refresh redraws from it whenever the status notification arrives. A half-second tick updates the
 * clock text and asks the manager to check the day, which leads back to refresh through that
 * notification.
 */
#include "feature/dailytasks/DailyTasksUI.h"

#include <algorithm>
#include <cstdio>

#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "feature/dailytasks/DailyTasksDialog.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/dailytasks/DailyText.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"

DailyTasksUI* DailyTasksUI::create() {
    return eng::createAutoreleased<DailyTasksUI>();
}

DailyTasksUI::DailyTasksUI() {
    setClassName("DailyTasksUI");
    csbPath = "res/home/ui/DailyTasksUI.csb";
    setUsedPlistVec({"res/home/plist/home_daily"});
}

void DailyTasksUI::onInitView() {
    BaseView::onInitView();
    CsbNode* csb = getCsbNode();
    // Without the layout the text pointers stay null, so the getters return empty strings and
    // refresh does nothing.
    if (!csb) return;
    status_ = convertToSpriteText(csb->getSubNode("btn/anim/bar/status"), "res/home/img/starsbox/fnt_stat/",
                                  "", -2.f);
    dot_ =
        convertToSpriteText(csb->getSubNode("btn/anim/dot/txt"), "res/home/img/earn_gold/fnt_hot/", "", 0.f);
    clock_ = convertToSpriteText(csb->getSubNode("btn/anim/clock/txt"), "res/home/img/time_fnt/", "", 0.f);
    if (clock_) clock_->setVisible(false);
    // Sorting comes first because refresh shows the first unclaimed task in list order and does
    // not sort by itself.
    DailyTasksMgr::getInstance(false)->sortCurDailyTasks();
    refresh();
}

void DailyTasksUI::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(DailyTasksUI::refresh), "noti_dailytasks_status_update");
    schedule([this](float dt) { tick(dt); }, 0.5f, "DailyTasksUI::tick");
}

void DailyTasksUI::tick(float) {
    if (clock_) clock_->setString(midnightClockText());
    DailyTasksMgr::getInstance(false)->checkAndUpdateTasks();  // a new day picks its tasks and posts
}

std::string DailyTasksUI::getStatusText() const {
    return status_ ? status_->getString() : std::string();
}

std::string DailyTasksUI::getDotText() const {
    return dot_ ? dot_->getString() : std::string();
}

bool DailyTasksUI::isDotShown() const {
    CsbNode* csb = getCsbNode();
    eng::Node* dot = csb ? csb->getSubNode("btn/anim/dot") : nullptr;
    return dot && dot->isVisible();
}

void DailyTasksUI::refresh(eng::Ref*) {
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    DailyTasksMgr* mgr = DailyTasksMgr::getInstance(false);
    DailyTasksConfig* next = nullptr;
    for (DailyTasksConfig* task : mgr->getCurTaskConfigs())
        if (task->getState() != DailyTasksConfig::kClaimed) {
            next = task;
            break;
        }
    eng::Node* barParent = csb->getSubNode("btn/anim/bar");
    auto* icon = dynamic_cast<eng::Sprite*>(csb->getSubNode("btn/anim/icon/ico"));
    eng::SpriteFrame* picture = nullptr;
    if (next) {
        const int target = next->getTargetNum();
        // The count can run past the target, so it is capped: 57 of 50 is shown as 50/50 and the
        // bar stops at 100.
        const int done = std::min(mgr->getTaskFinishCnt(next->getTaskType()), target);
        if (barParent) barParent->setVisible(true);
        char text[32];
        std::snprintf(text, sizeof(text), "%d/%d", done, target);
        if (status_) status_->setString(text);
        picture = get_sprite_frame("res/home/img/DailyTasks/%s.png", next->icon.c_str());
        // Integer division drops the fraction, so 7 of 30 gives 23 percent; the lower bound of 1
        // keeps the divisor from being zero.
        if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(csb->getSubNode("btn/anim/bar/bar")))
            bar->setPercent(static_cast<float>(done * 100 / std::max(target, 1)));
    } else {
        // Reached when all tasks are claimed and also when the list is empty; in the empty case
        // the manager reports nothing to claim and the dot stays hidden.
        if (barParent) barParent->setVisible(false);
        picture =
            get_sprite_frame(mgr->getDailyBoxEarnState() ? "res/home/img/DailyTasks/icon_task_complete.png"
                                                         : "res/home/img/DailyTasks/task_icon_box.png");
    }
    // If the picture is not found, the icon keeps its previous one.
    if (icon && picture) icon->setSpriteFrame(picture);

    const int claimable = mgr->getCanEarnRewardCnt();
    if (eng::Node* dot = csb->getSubNode("btn/anim/dot")) dot->setVisible(claimable > 0);
    // A single claim, or the unopened box, shows "!", while three claims show "3". For zero the
    // text is set too, but the dot around it is hidden.
    if (dot_) dot_->setString(claimable == 1 ? "!" : std::to_string(claimable));
    eng::Timeline* timeline = csb->getCsbTimeline();
    if (timeline && !timeline->getAnimations().empty()) {
        // Refresh can run many times while something is claimable, so a running loop is left alone
        // instead of starting over. Once nothing is left, the animation rests on frame 0.
        if (claimable >= 1 && !timeline->isPlaying()) {
            timeline->play(timeline->getAnimations()[0].name, true);
        } else if (claimable < 1 && timeline->isPlaying()) {
            timeline->gotoFrameAndPause(0);
        }
    }
}

void DailyTasksUI::onBtnClicked(eng::ui::Widget*) {
    // The widget is ignored, so every button of this view opens the same dialog.
    if (DailyTasksDialog* dialog = DailyTasksDialog::create()) GameHub::get()->showDialog(dialog);
}
