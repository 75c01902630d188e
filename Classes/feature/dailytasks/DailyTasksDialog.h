#pragma once

#include <vector>

#include "ui/base/BaseDialog.h"

namespace eng {
class Timeline;
namespace ui {
class LoadingBar;
class Widget;
}  // namespace ui
}  // namespace eng
class DailyTasksConfig;

// The day's five tasks with their progress: a finished task is claimed (its reward doubled for an
// ad), an unfinished one can be finished at once by watching an ad (for double rewards), and the
// final box opens once all five are claimed. The bar above counts the claims; the clock counts down
// to midnight, when the tasks change.
class DailyTasksDialog : public BaseDialog {
public:
    static DailyTasksDialog* create();
    DailyTasksDialog();

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void refresh(eng::Ref* object = nullptr);
    const std::vector<eng::ui::Widget*>& getItems() const { return items_; }
    bool getAllClaimed() const { return allClaimed_; }
    eng::ui::LoadingBar* getBar() const { return bar_; }
    std::string getClockText() const;
    std::vector<eng::Node*> barMarks() const;  // the five claim marks along the bar

private:
    void fillItem(eng::ui::Widget* item, DailyTasksConfig* task);
    void refreshLanguage();
    void onTaskButton(DailyTasksConfig* task);
    void finishByAd(DailyTasksConfig* task);
    void onFinishAdWatched(DailyTasksConfig* task);
    void openBox();
    void clockTick(float dt);

    eng::ui::LoadingBar* bar_ = nullptr;
    eng::Node* location_ = nullptr;
    eng::Node* tip_ = nullptr;
    eng::Node* box_ = nullptr;
    eng::Timeline* boxTimeline_ = nullptr;
    eng::ui::Widget* boxButton_ = nullptr;
    std::vector<eng::ui::Widget*> items_;
    bool allClaimed_ = false;
    int day_ = 0;
};
