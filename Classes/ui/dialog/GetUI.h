#pragma once

#include <functional>

#include "ui/base/BaseView.h"

// The two-button claim bar of the win dialog: the first button claims the coins, the second
// claims them multiplied after a rewarded ad. Each callback runs at most once.
class GetUI : public BaseView {
public:
    static GetUI* create(int multiple);
    explicit GetUI(int multiple);

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void show();  // blocks the bar's touches until the show animation has ended
    void hide();
    void onBtn1Cliecked();
    void onBtnxCliecked();

    std::function<void()> shownCallback;
    std::function<void()> hiddenCallback;
    std::function<void()> claimCallback;
    std::function<void()> multipliedCallback;

    int getMultiple() const { return multiple_; }

private:
    int multiple_ = 2;
};

// Runs the callback once and empties it first, so it may set itself again.
void runOnce(std::function<void()>& callback);
