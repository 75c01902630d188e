#pragma once

#include "ui/base/BaseView.h"

class SpriteText;

// The daily tasks button of the home screen: the next unclaimed task's progress, a red count of
// what can be claimed, and a tick that brings in a new day's tasks while the screen stays open. A
// tap opens the tasks dialog.
class DailyTasksUI : public BaseView {
public:
    static DailyTasksUI* create();
    DailyTasksUI();

    void onInitView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void refresh(eng::Ref* object = nullptr);
    std::string getStatusText() const;
    std::string getDotText() const;
    bool isDotShown() const;

private:
    void tick(float dt);

    SpriteText* status_ = nullptr;
    SpriteText* dot_ = nullptr;
    SpriteText* clock_ = nullptr;
};
