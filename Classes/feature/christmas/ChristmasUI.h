#pragma once

#include "ui/base/BaseView.h"

class SpriteText;

// The Christmas event's button on the home screen: the time left in the season, a red dot while a
// gift can be bought, and the collection of a sweet won in a level, with its animation.
class ChristmasUI : public BaseView {
public:
    static ChristmasUI* create();

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void onUpdateClock(float dt);
    void onPlayColllectSweetsAnim(eng::Ref* object);
    void onStatusUpdate(eng::Ref* object);
    void checkAndPlayTip();

    static constexpr float kClockInterval = 0.5f;

private:
    ChristmasUI();
    SpriteText* clock_ = nullptr;
    eng::Node* dot_ = nullptr;
    bool collecting_ = false;
};
