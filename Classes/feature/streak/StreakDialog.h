#pragma once

#include <vector>

#include "ui/base/BaseDialog.h"

namespace eng {
namespace ui {
class LoadingBar;
}
}  // namespace eng
class CsbNode;
class SpriteText;

// The win-streak dialog: five steps of free start boosters, the bar stepping up or down from the
// value last shown to the current streak, and the time left in the window. Opened by the map
// (after a change, or with its help right after the unlock) and by the home button.
class StreakDialog : public BaseDialog {
public:
    static StreakDialog* create();
    StreakDialog();

    virtual void setAutoClose(bool v) { autoClose_ = v; }  // closes itself once the bar is shown
    virtual bool getAutoClose() const { return autoClose_; }
    virtual void setAutoTip(bool v) { autoTip_ = v; }  // opens the help a second after entering
    virtual bool getAutoTip() const { return autoTip_; }

    void onInitView() override;
    void onEnterView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    int getShownCnt() const { return shownCnt_; }
    eng::ui::LoadingBar* getBar() const { return bar_; }
    const std::string& getClockText() const;

    static constexpr int kSteps = 5;

private:
    void buildItems();
    void paintItems();
    void updateView();
    void stepUp();
    void stepDown();
    void finishSteps();
    void settle();
    void autoCloseStep();
    void checkClock();
    void clockTick(float dt);
    void playItem(int index, const char* animation, int delta);

    int shownCnt_ = 0;
    int streak_ = 0;
    int deadline_ = 0;
    std::vector<std::vector<int>> openIds_;
    CsbNode* items_[kSteps] = {};
    eng::Node* completes_[kSteps] = {};
    eng::ui::LoadingBar* bar_ = nullptr;
    SpriteText* clock_ = nullptr;
    bool autoClose_ = false;
    bool autoTip_ = false;
    bool closing_ = false;
};
