/*
 * Walks the count last shown towards the current streak, one step at a time. After entering,
 * updateView picks the direction; stepUp or stepDown moves the bar and has playItem run the item's
 * animation, whose end changes shownCnt_ and calls the same step function again until both counts
 * agree. finishSteps then saves the count, and settle either gives touch back or starts the
 * self-closing. The clock runs beside this and calls updateView again when the window ends.
 */
#include "feature/streak/StreakDialog.h"

#include <cstdio>

#include "data/LocalDay.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "feature/streak/BarMoveTo.h"
#include "feature/streak/StreakConfig.h"
#include "feature/streak/StreakHelpDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Global_Func.h"

namespace {

constexpr int kLitFrame = 50;
constexpr const char* kClockKey = "streak_clock";

StreakConfig* streakConfig() {
    return StreakConfig::getIntance(false);
}

}  // namespace

StreakDialog* StreakDialog::create() {
    return eng::createAutoreleased<StreakDialog>();
}

StreakDialog::StreakDialog() {
    // The dialog keeps the base's class name "BaseDialog".
    csbPath = "res/dialog/streak/ui/StreakDialog.csb";
    setDialogType(GAME_DIALOG_STREAK);
    setUsedPlistVec({"res/dialog/streak/plist/streak"});
    StreakConfig* config = streakConfig();
    shownCnt_ = config->getStreakDisplayCnt();
    streak_ = config->getStreakWinCnt();
    deadline_ = config->getStreakWaitTime();
    openIds_ = StreakConfig::getAllOpenIds();
}

void StreakDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    clock_ = convertToSpriteText(csb->getSubNode("root/gbg/txt"), "res/common/img/time_fnt/", "00:00", -1.f);
    bar_ = dynamic_cast<eng::ui::LoadingBar*>(csb->getSubNode("root/bar"));
    if (auto* title = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title")))
        lanSpriteMap["dpr_ti_streak"] = title;
    buildItems();
    onChangeLanguage(nullptr);
    // Touch stays off while the steps play; updateView or settle turns it on again, except in a
    // self-closing dialog, where it stays off.
    forbidTouch(true);
}

const std::string& StreakDialog::getClockText() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    return clock_ ? clock_->getString() : none;
}

void StreakDialog::buildItems() {
    CsbNode* csb = getCsbNode();
    // k is the streak value: it picks the row in openIds_, whose row 0 is empty, while the item
    // arrays start at 0 and use k - 1.
    for (int k = 1; k <= kSteps; ++k) {
        char path[32];
        std::snprintf(path, sizeof(path), "root/steps/step%d", k);
        eng::Node* step = csb->getSubNode(path);
        if (!step) continue;
        step->removeAllChildren();
        const std::vector<int>& row = openIds_[static_cast<size_t>(k)];
        char file[64];
        // One layout per row size: the rows of three boosters share one.
        std::snprintf(file, sizeof(file), "res/dialog/streak/ui/item%zu.csb", row.size());
        CsbNode* item = CsbNode::create(file, false);
        if (!item) continue;
        step->addChild(item);
        // A step or layout that is not found leaves its slot null; painting and playing both check
        // for that.
        items_[k - 1] = item;
        completes_[k - 1] = item->getSubNode("props_light/complete");
        if (auto* number = dynamic_cast<eng::Sprite*>(item->getSubNode("num")))
            if (auto* frame = get_sprite_frame("res/dialog/streak/img/streak_num%d.png", k))
                number->setSpriteFrame(frame);
        // Each booster has two sprites, one under "props" and one under "props_light", and both
        // must get the picture of the same id.
        for (size_t j = 1; j <= row.size(); ++j) {
            char node[48];
            std::snprintf(node, sizeof(node), "props/prop%zu", j);
            if (auto* grey = dynamic_cast<eng::Sprite*>(item->getSubNode(node)))
                if (auto* frame = get_sprite_frame("res/dialog/streak/img/streak_greyprop%d.png", row[j - 1]))
                    grey->setSpriteFrame(frame);
            std::snprintf(node, sizeof(node), "props_light/prop%zu/n/sp", j);
            if (auto* lit = dynamic_cast<eng::Sprite*>(item->getSubNode(node)))
                if (auto* frame = get_sprite_frame("res/dialog/streak/img/streak_prop%d.png", row[j - 1]))
                    lit->setSpriteFrame(frame);
        }
    }
    paintItems();
}

void StreakDialog::paintItems() {
    for (int k = 1; k <= kSteps; ++k) {
        // With 3 shown, items 1 to 3 rest on kLitFrame, 4 and 5 on frame 0, and only item 3
        // carries the complete mark.
        if (CsbNode* item = items_[k - 1]) item->gotoFrame(k <= shownCnt_ ? kLitFrame : 0);
        if (eng::Node* complete = completes_[k - 1]) complete->setVisible(k == shownCnt_);
    }
}

void StreakDialog::onEnterView() {
    BaseDialog::onEnterView();
    // Five steps share 100 percent, so each is worth 20 and a count of 3 starts at 60.
    if (bar_) bar_->setPercent(static_cast<float>(shownCnt_ * 20));
    checkClock();
    // The count last shown stands for half a second before the bar starts to move.
    delay_func([this] { updateView(); }, 0.5f, this);
    streakConfig()->setForceUnlockState(false);
    if (autoTip_) delay_func([] { GameHub::get()->showDialog(StreakHelpDialog::create()); }, 1.0f, this);
}

void StreakDialog::updateView() {
    StreakConfig* config = streakConfig();
    // Applied before the values are read, so a window that ended while the dialog was open shows
    // up as a streak below the shown count and leads to stepDown.
    config->updateStreakStatus();
    shownCnt_ = config->getStreakDisplayCnt();
    streak_ = config->getStreakWinCnt();
    deadline_ = config->getStreakWaitTime();
    paintItems();
    if (shownCnt_ < streak_)
        stepUp();
    else if (streak_ < shownCnt_)
        stepDown();
    else if (autoClose_)
        autoCloseStep();
    else
        forbidTouch(false);
}

// index counts items from 0 and delta is +1 or -1. The shown count changes only when the animation
// has finished, and the sign of delta decides which step function goes on. An index out of range
// or a missing item advances at once, so the chain still reaches its end.
void StreakDialog::playItem(int index, const char* animation, int delta) {
    auto advance = [this, delta] {
        shownCnt_ += delta;
        if (delta > 0)
            stepUp();
        else
            stepDown();
    };
    CsbNode* item = index >= 0 && index < kSteps ? items_[index] : nullptr;
    if (!item || !item->existAnim(animation)) {
        advance();  // an item without its animation is skipped
        return;
    }
    item->play(animation, false, [advance](const std::string& event) {
        if (event == "finish") advance();
    });
}

void StreakDialog::stepUp() {
    if (shownCnt_ >= streak_) {
        finishSteps();
        return;
    }
    // With 2 shown the bar heads for 60 while the third item, index 2, plays "add".
    if (bar_) bar_->runAction(BarMoveTo::create(0.5f, (shownCnt_ + 1) * 20));
    const int index = shownCnt_;
    delay_func([this, index] { playItem(index, "add", +1); }, 0.1f, this);
}

void StreakDialog::stepDown() {
    if (streak_ >= shownCnt_) {
        finishSteps();
        return;
    }
    if (bar_) bar_->runAction(BarMoveTo::create(0.5f, (shownCnt_ - 1) * 20));
    // Going down, the last reached item is the one to play: from 3 shown, index 2 plays "sub" and
    // the bar heads for 40.
    const int index = shownCnt_ - 1;
    delay_func([this, index] { playItem(index, "sub", -1); }, 0.1f, this);
}

void StreakDialog::finishSteps() {
    // Saved only when the whole walk is done. From here isChange is false until the streak moves
    // again; a dialog left halfway keeps the old value, and the next one starts from there.
    streakConfig()->setStreakDisplayCnt(shownCnt_);
    paintItems();
    delay_func([this] { settle(); }, 0.02f, this);
}

void StreakDialog::settle() {
    if (autoClose_) {
        autoCloseStep();
        return;
    }
    paintItems();
    checkClock();
    forbidTouch(false);
}

void StreakDialog::autoCloseStep() {
    // Showing the streak renews its window once; the dialog then closes itself a second later.
    if (closing_) return;
    // Both updateView and settle can lead here, the first again when the clock runs out; the flag
    // keeps the window from being renewed, and the close from being scheduled, a second time.
    closing_ = true;
    delay_func(
        [this] {
            StreakConfig* config = streakConfig();
            // A streak of 0 has no window to renew: its deadline becomes the present moment and
            // checkClock shows "00:00".
            if (config->getStreakWinCnt() <= 0)
                config->setStreakWaitTime(static_cast<int>(gameNow()));
            else
                config->refreshValidTimes();
            deadline_ = config->getStreakWaitTime();
            paintItems();
            checkClock();
            delay_func([this] { close(); }, 1.0f, this);
        },
        0.02f, this);
}

void StreakDialog::checkClock() {
    const int now = static_cast<int>(gameNow());
    if (now >= deadline_) {
        if (clock_) clock_->setString("00:00");
        unschedule(kClockKey);
        return;
    }
    // StreakBtnUI answers this by reading the config again, so a renewed deadline must already be
    // stored there when checkClock runs.
    postNoti("noti_streak_status_update");
    if (clock_) clock_->setString(streakClockText(deadline_ - now));
    unschedule(kClockKey);
    schedule([this](float dt) { clockTick(dt); }, 1.f / 60.f, kClockKey);
}

void StreakDialog::clockTick(float) {
    const int remain = deadline_ - static_cast<int>(gameNow());
    if (remain < 1) {
        unschedule(kClockKey);
        if (clock_) clock_->setString("00:00");
        // With nothing shown there is no step to take back. Otherwise updateView reads the new
        // deadline, and settle restarts the clock after the last step.
        if (shownCnt_ > 0) updateView();  // the decay steps the bar down
        return;
    }
    if (clock_) clock_->setString(streakClockText(remain));
}

void StreakDialog::onBtnClicked(eng::ui::Widget* button) {
    // A self-closing dialog ignores its buttons, so a tap cannot open the help or close it early.
    if (autoClose_ || !button) return;
    if (button->getName() == "btn_tip") {
        GameHub::get()->showDialog(StreakHelpDialog::create());
        return;
    }
    BaseDialog::onBtnClicked(button);
}
