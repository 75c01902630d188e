#pragma once

#include "ui/base/BaseView.h"

class SpriteText;

// The win-streak button of the home screen's top bar: the time left in the streak's window while
// a streak runs; when the window ends it shows the streak dialog if the streak changed. A tap
// opens the dialog.
class StreakBtnUI : public BaseView {
public:
    static StreakBtnUI* create();
    StreakBtnUI();

    void onInitView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void refresh(eng::Ref* object = nullptr);
    std::string getClockText() const;

private:
    void tick(float dt);

    SpriteText* clock_ = nullptr;
    int deadline_ = 0;
};
