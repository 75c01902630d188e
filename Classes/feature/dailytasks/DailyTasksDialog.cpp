/*
 * Lists the day's tasks with their progress and pays out their rewards and those of the final box.
 * The tasks and claim states belong to DailyTasksMgr; the dialog keeps widgets and stores plain
 * task pointers in the row buttons. refresh() repaints everything from the manager at init, on a
 * status notification and at a day change. A tap reads the pointer back, shows a reward dialog or
 * an ad, and then reports the claim to the manager.
 */
#include "feature/dailytasks/DailyTasksDialog.h"

#include <algorithm>
#include <cstdio>

#include "data/LocalDay.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/dailytasks/DailyText.h"
#include "feature/reward/RewardDialog.h"
#include "sdk/AdsDelegate.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"
#include "utils/MultiLanguageManager.h"

namespace {

constexpr const char* kImg = "res/dialog/DailyTasks/img/";

DailyTasksMgr* tasks() {
    return DailyTasksMgr::getInstance(false);
}

// Passes a null parent through, so lookups can be nested without a check at each step.
eng::Node* child(eng::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// A node that is no sprite, or a missing frame, leaves the picture as it was.
void setFrame(eng::Node* node, eng::SpriteFrame* frame) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && frame) sprite->setSpriteFrame(frame);
}

// The language picture of the key in the current language, else the English one.
eng::SpriteFrame* languagePicture(const char* key) {
    const std::string lang = MultiLanguageManager::getInstance()->getCurLanguageString();
    eng::SpriteFrame* frame = get_sprite_frame("res/common/img/lan/%s/%s.png", lang.c_str(), key);
    return frame ? frame : get_sprite_frame("res/common/img/lan/english/%s.png", key);
}

// Whole percent, rounded down and capped at 100: 1 of 3 gives 33, and 25 of 20 is first cut to 20
// and gives 100.
int percentOf(int count, int target) {
    // A target is never below 1 in a loaded table; the guard keeps a broken one from dividing by 0.
    return std::min(count, target) * 100 / std::max(target, 1);
}

}  // namespace

DailyTasksDialog* DailyTasksDialog::create() {
    return eng::createAutoreleased<DailyTasksDialog>();
}

DailyTasksDialog::DailyTasksDialog() {
    setClassName("DailyTasksDialog");
    csbPath = "res/dialog/DailyTasks/ui/DailyTasksDialog.csb";
    setDialogType(GAME_DIALOG_DAILY_TASKS);
    setUsedPlistVec({"res/dialog/DailyTasks/plist/DailyTasks"});
    // Taken before the first clockTick(), which would otherwise see a day change and reload the
    // tasks.
    day_ = localDayNumber();
}

void DailyTasksDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    // The marker and the tip are looked up under the bar, so without a bar both stay null and the
    // later code skips them.
    bar_ = dynamic_cast<eng::ui::LoadingBar*>(csb->getSubNode("root/bar"));
    location_ = child(bar_, "location");
    tip_ = child(bar_, "tip");
    box_ = csb->getSubNode("root/box");
    boxButton_ = dynamic_cast<eng::ui::Widget*>(csb->getSubNode("n/btnBox", box_));
    if (box_) {
        // The timeline is kept because refresh() loops it while the box can be opened and holds it
        // at frame 0 afterwards.
        boxTimeline_ = CsbActMgr::getInstance()->createTimeLine("res/dialog/DailyTasks/ui/BoxReward.csb");
        if (boxTimeline_) box_->runAction(boxTimeline_);
    }
    if (location_) {
        if (eng::Timeline* t =
                CsbActMgr::getInstance()->createTimeLine("res/dialog/DailyTasks/ui/location.csb")) {
            location_->runAction(t);
            t->gotoFrameAndPlay(0, true);
        }
    }
    if (tip_) tip_->setVisible(false);
    if (auto* list = dynamic_cast<eng::ui::ListView*>(csb->getSubNode("root/list"))) {
        list->setScrollBarEnabled(false);
        for (eng::ui::Widget* item : list->getItems()) {
            items_.push_back(item);
            // fillItem() writes these two texts through a cast to SpriteText, so the conversion
            // has to come before the first refresh().
            convertToSpriteText(child(item, "status"), std::string(kImg) + "task_icon/", "", -3.f);
            convertToSpriteText(child(item, "reward_cnt"), std::string(kImg) + "rewardnumber/", "", -3.f);
        }
    }
    schedule([this](float dt) { clockTick(dt); }, "DailyTasksDialog::clock");
    // Run once by hand so the clock has its text before the first scheduled tick.
    clockTick(0.f);
    if (auto* title = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title")))
        lanSpriteMap["dpr_ti_task"] = title;
    // Sorting comes before refresh(), which pairs rows and tasks by their position in the list.
    tasks()->sortCurDailyTasks();
    refresh();
    UtilsDelegate::getInstance()->logEventName("task_open");
}

void DailyTasksDialog::onInitListners() {
    BaseDialog::onInitListners();
    addNotiListner(callfuncO_selector(DailyTasksDialog::refresh), "noti_dailytasks_status_update");
}

void DailyTasksDialog::onEnterView() {
    BaseDialog::onEnterView();
    tasks()->setDailyTaskTipState(true);
    refreshLanguage();
}

void DailyTasksDialog::onExitView() {
    BaseDialog::onExitView();
}

// Gives an empty string when the layout or its clock text is missing.
std::string DailyTasksDialog::getClockText() const {
    CsbNode* csb = getCsbNode();
    auto* text = csb ? dynamic_cast<eng::ui::Text*>(csb->getSubNode("clock/txt", bar_)) : nullptr;
    return text ? text->getString() : std::string();
}

void DailyTasksDialog::clockTick(float) {
    if (CsbNode* csb = getCsbNode())
        if (auto* text = dynamic_cast<eng::ui::Text*>(csb->getSubNode("clock/txt", bar_)))
            text->setString(midnightClockText());
    // Midnight with the dialog open: the new day's tasks replace the old ones at once.
    const int today = localDayNumber();
    if (today == day_) return;
    // Stored first, so the reload runs once per day change. The manager then updates and sorts its
    // tasks before refresh() puts the current pointers into the row buttons.
    day_ = today;
    tasks()->checkAndUpdateTasks();
    tasks()->sortCurDailyTasks();
    refresh();
}

// Paints one of two faces, the progress bar while tasks are unclaimed or the box once all are
// claimed, and then the rows, which both faces share.
void DailyTasksDialog::refresh(eng::Ref*) {
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    const std::vector<DailyTasksConfig*> list = tasks()->getCurTaskConfigs();
    const int n = static_cast<int>(list.size());
    const int claimed = tasks()->getClaimedCnt();
    // Also true for 0 of 0, so an empty list shows the box face.
    allClaimed_ = claimed == n;
    eng::Node* barBg = csb->getSubNode("root/barbg");
    if (!allClaimed_) {
        if (bar_) bar_->setVisible(true);
        if (barBg) barBg->setVisible(true);
        if (box_) box_->setVisible(false);
        const std::vector<eng::Node*> marks = barMarks();
        if (bar_) {
            // Whole-number percent: 2 of 5 claimed gives 40. The lower bound of 1 avoids a
            // division by zero.
            bar_->setPercent(static_cast<float>(claimed * 100 / std::max(n, 1)));
            // Mark i turns grey while fewer than i tasks are claimed: with 2 claimed, marks 0 to 2
            // are lit and 3 and 4 are grey. Mark 0 is thus lit from the start.
            for (size_t i = 0; i < marks.size(); ++i)
                setFrame(marks[i], get_sprite_frame("%snode%s_%zu.png", kImg,
                                                    claimed < static_cast<int>(i) ? "grey" : "", i));
        }
        // The marker stands on the mark whose index is the claimed count. There are at most five
        // marks, so it is hidden from 5 on, and the size check covers a bar with fewer children.
        if (location_) {
            location_->setVisible(claimed < 5);
            if (claimed < static_cast<int>(marks.size()))
                location_->setPositionX(marks[static_cast<size_t>(claimed)]->getPositionX());
        }
        if (tip_) {
            const auto& rewards = tasks()->getBoxRewards();
            eng::Node* r1 = csb->getSubNode("root/r1", tip_);
            eng::Node* r2 = csb->getSubNode("root/r2", tip_);
            eng::Node* slots[2] = {r1, r2};
            // The tip has two places: a place without a reward is hidden, and rewards past the
            // second are not shown here.
            for (size_t k = 0; k < 2; ++k) {
                if (!slots[k]) continue;
                slots[k]->setVisible(k < rewards.size());
                if (k >= rewards.size()) continue;
                setFrame(child(slots[k], "ico"),
                         get_sprite_frame("%sitem/item%d.png", kImg, rewards[k].itemId));
                if (auto* cnt = dynamic_cast<eng::ui::Text*>(child(slots[k], "cnt")))
                    cnt->setString("X" + std::to_string(rewards[k].count));
            }
            // A single reward moves to its parent's origin instead of keeping its place beside the
            // hidden second one.
            if (r1 && r2 && !r2->isVisible()) r1->setPosition(0.f, 0.f);
        }
    } else {
        if (bar_) bar_->setVisible(false);
        if (barBg) barBg->setVisible(false);
        if (box_) {
            box_->setVisible(true);
            // The manager's flag is true once the box has been earned, so open is its opposite.
            const bool open = !tasks()->getDailyBoxEarnState();
            if (boxTimeline_) {
                // refresh() can run many times while the box waits; the isPlaying() check keeps
                // the loop from jumping back to its start on each repaint.
                if (open && !boxTimeline_->isPlaying())
                    boxTimeline_->gotoFrameAndPlay(0, true);
                else if (!open)
                    boxTimeline_->gotoFrameAndPause(0);
            }
            auto* button = dynamic_cast<eng::ui::Button*>(boxButton_);
            if (button) {
                const std::string picture = std::string(kImg) + (open ? "task_box1.png" : "task_box2.png");
                button->loadTextures(picture, picture, "", eng::ui::Widget::TextureResType::PLIST);
                button->setTouchEnabled(open);
            }
            if (eng::Node* hand = child(box_, "hand")) hand->setVisible(open);
        }
    }
    // The rows are fixed by the layout: those past the task count are hidden, and tasks past the
    // last row are not shown.
    for (size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setVisible(static_cast<int>(i) < n);
        if (static_cast<int>(i) < n) fillItem(items_[i], list[i]);
    }
    // Has to follow the loop above, because it reads the task pointers that fillItem() stores in
    // the buttons.
    refreshLanguage();
}

std::vector<eng::Node*> DailyTasksDialog::barMarks() const {
    // The bar's own first five children, past the picture the bar draws itself with.
    std::vector<eng::Node*> marks;
    if (!bar_) return marks;
    for (eng::Node* node : bar_->getChildren()) {
        // Counting this picture would shift the marks by one place. Marks are taken by child order
        // and not by name, so in the layout they must come before the bar's other children, such
        // as the marker and the tip.
        if (node == bar_->getVirtualRenderer()) continue;
        if (marks.size() == 5) break;
        marks.push_back(node);
    }
    return marks;
}

void DailyTasksDialog::fillItem(eng::ui::Widget* item, DailyTasksConfig* task) {
    // The count is kept per task type, so two tasks of one type read the same counter, each
    // against its own target.
    const int count = tasks()->getTaskFinishCnt(task->getTaskType());
    const int target = task->getTargetNum();
    if (auto* status = dynamic_cast<SpriteText*>(child(item, "status"))) {
        char text[32];
        // The count is cut to the target, so 25 of 20 reads 20*20. Two full-width ints and the
        // star fit in the 32 characters.
        std::snprintf(text, sizeof(text), "%d*%d", std::min(count, target), target);
        status->setString(text);
    }
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(child(item, "bar")))
        bar->setPercent(static_cast<float>(percentOf(count, target)));
    setFrame(child(item, "task_ico"), get_sprite_frame("%stask_icon/%s.png", kImg, task->icon.c_str()));
    // The row shows just the first reward; the reward dialogs are given the whole list.
    if (!task->rewards.empty()) {
        setFrame(child(item, "reward_ico"),
                 get_sprite_frame("%sitem/item%d.png", kImg, task->rewards[0].itemId));
        if (auto* cnt = dynamic_cast<SpriteText*>(child(item, "reward_cnt")))
            cnt->setString("*" + std::to_string(task->rewards[0].count));
    }
    const bool claimed = task->getState() == DailyTasksConfig::kClaimed;
    const bool ongoing = task->getState() == DailyTasksConfig::kOngoing;
    if (auto* button = dynamic_cast<eng::ui::Button*>(child(item, "btn"))) {
        button->setVisible(!claimed);
        // A plain pointer to the manager's task, with no ownership. onBtnClicked() and
        // refreshLanguage() cast it back to the same type, so nothing else may be stored here.
        button->setUserData(task);
        // An unfinished task can be completed by an ad for a doubled reward, so these two signs go
        // with the ongoing state.
        if (eng::Node* ad = child(button, "ad")) ad->setVisible(ongoing);
        if (eng::Node* two = child(button, "two")) two->setVisible(ongoing);
        const std::string picture =
            std::string(kImg) + (ongoing ? "task_icon/button_double.png" : "task_icon/button_claim.png");
        button->loadTextures(picture, picture, "", eng::ui::Widget::TextureResType::PLIST);
    }
    if (eng::Node* mask = child(item, "mask")) {
        // The high order lifts the mask over the row's content, and the completed sign at 101 lies
        // above the mask.
        mask->setLocalZOrder(100);
        mask->setVisible(claimed);
    }
    if (eng::Node* complete = child(item, "complete")) {
        complete->setLocalZOrder(101);
        complete->setVisible(claimed);
    }
}

void DailyTasksDialog::refreshLanguage() {
    onChangeLanguage(nullptr);
    for (eng::ui::Widget* item : items_) {
        eng::Node* button = child(item, "btn");
        auto* task = button ? static_cast<DailyTasksConfig*>(button->getUserData()) : nullptr;
        // Rows are filled from the top, so the first button without a task ends the loop.
        if (!task) break;
        if (auto* tip = dynamic_cast<eng::ui::Text*>(child(item, "tip")))
            tip->setString(localNumberText(task->taskDescribe.c_str(), task->getTargetNum()));
        // Ongoing and claimed tasks share the second label, which does not show for a claimed one
        // because its button is hidden.
        setFrame(child(button, "sig"),
                 languagePicture(task->getState() == DailyTasksConfig::kClaimable ? "label_btn_claim"
                                                                                  : "label_btn_claim_3"));
    }
    if (CsbNode* csb = getCsbNode())
        if (auto* content = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/content")))
            content->setString(getLocalString(allClaimed_ ? "task_complete" : "task_ongoing"));
}

void DailyTasksDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    const std::string& name = button->getName();
    // Routing goes by the names in the layout, so renaming a node there sends its tap to the base
    // dialog instead.
    if (name == "btn") {
        if (auto* task = static_cast<DailyTasksConfig*>(button->getUserData())) onTaskButton(task);
    } else if (name == "btnBox") {
        openBox();
    } else if (name == "t5") {
        if (tip_) tip_->setVisible(!tip_->isVisible());
    } else {
        BaseDialog::onBtnClicked(button);
    }
}

void DailyTasksDialog::onTaskButton(DailyTasksConfig* task) {
    // The callbacks below run later and need just the number, so they capture the id and do not
    // depend on the task pointer.
    const int id = task->getId();
    if (task->getState() == DailyTasksConfig::kOngoing) {
        finishByAd(task);
        return;
    }
    // A claimed task stops here, so a repeated tap pays nothing.
    if (task->getState() != DailyTasksConfig::kClaimable) return;
    AdsDelegate::getInstance()->setVideoAdsReason("task_multi");
    if (RewardDialog* reward = RewardDialog::create(task->rewards, 2, false, 1)) {
        reward->setFromSource("daily_task");
        // The two callbacks log which way the reward was taken, 2 for the multiplied one and 1 for
        // the plain one; neither changes the task.
        reward->multipleEarnedCallback = [id] {
            UtilsDelegate::getInstance()->logEventNameIII("task_finish", "by_video", 0, "task", id, "multi",
                                                          2);
        };
        reward->claimCallback = [id] {
            UtilsDelegate::getInstance()->logEventNameIII("task_finish", "by_video", 0, "task", id, "multi",
                                                          1);
        };
        showDialog(reward);
    }
    // Reported as soon as the dialog is shown, without waiting for the player's choice in it. The
    // rewards are handed over before this call.
    tasks()->earnRewardsFinished(task);
}

void DailyTasksDialog::finishByAd(DailyTasksConfig* task) {
    // Touch stays blocked while the ad runs. Both outcomes must release it: the failure callback
    // does so directly, and onFinishAdWatched() does so as its last step.
    forbidTouch(true);
    showRewardedAd(
        this, "task_finish", [this, task] { onFinishAdWatched(task); }, [this] { forbidTouch(false); });
}

void DailyTasksDialog::onFinishAdWatched(DailyTasksConfig* task) {
    UtilsDelegate::getInstance()->logEventNameIII("task_finish", "by_video", 1, "task", task->getId(),
                                                  "multi", 2);
    // A copy, so that doubling leaves the task's own rewards, which the rows display, unchanged.
    std::vector<PropRewardInfo> doubled = task->rewards;
    for (PropRewardInfo& reward : doubled) {
        // A reward of 5 becomes 10 before it is logged and shown, so the log carries the doubled
        // amount.
        reward.count *= 2;
        if (reward.count > 0) {
            char key[32];
            std::snprintf(key, sizeof(key), "item_%d", reward.itemId);
            UtilsDelegate::getInstance()->logEventAdsReward(key, static_cast<double>(reward.count));
        }
    }
    if (!doubled.empty()) {
        if (RewardDialog* reward = RewardDialog::create(doubled, 1, false, 0)) {
            reward->setFromSource("daily_task");
            showDialog(reward);
        }
    }
    tasks()->earnRewardsFinished(task);
    forbidTouch(false);
}

// Does not check the tasks itself: refresh() keeps the box hidden until all of them are claimed.
void DailyTasksDialog::openBox() {
    if (tasks()->getDailyBoxEarnState()) {
        showToast(getLocalString("task_box_claimed"));
        return;
    }
    AdsDelegate::getInstance()->setVideoAdsReason("task_final");
    const std::vector<PropRewardInfo> rewards = tasks()->getBoxRewards();
    if (!rewards.empty()) {
        if (RewardDialog* reward = RewardDialog::create(rewards, 2, false, 1)) {
            reward->setFromSource("daily_task");
            reward->multipleEarnedCallback = [] {
                UtilsDelegate::getInstance()->logEventNameII("task_final", "multi", 2, "value", 2);
            };
            reward->claimCallback = [] {
                UtilsDelegate::getInstance()->logEventNameII("task_final", "multi", 1, "value", 1);
            };
            showDialog(reward);
        }
    }
    // Set whichever way the reward is taken, and also when the box has no rewards. The flag turns
    // a further call into the toast above, and the button is switched off here directly, without
    // waiting for a refresh().
    tasks()->setDailyBoxEarnState(true);
    if (boxButton_) boxButton_->setTouchEnabled(false);
}
