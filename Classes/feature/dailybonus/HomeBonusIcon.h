#pragma once

#include "ui/base/BaseView.h"

// The daily bonus button of the home screen: lively while today's bonus waits, quiet once it is
// claimed; a tap opens the bonus dialog.
class HomeBonusIcon : public BaseView {
public:
    static HomeBonusIcon* create();
    HomeBonusIcon();

    static constexpr int kOpenTag = 118;

    void onInitView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void paint(eng::Ref* object = nullptr);
    bool isClaimable() const { return claimable_; }

private:
    void dayTick(float dt);

    int today_ = 0;
    bool claimable_ = false;
};
