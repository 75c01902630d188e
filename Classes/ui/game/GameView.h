#pragma once

#include "ui/base/BaseView.h"

// The play screen's root view: its layout, and the skip button of the leftover-ball bonus on its
// notifications.
class GameView : public BaseView {
public:
    static GameView* create();
    GameView();

    void onInitView() override;
    void onEnterView() override;
    void onInitListners() override;

private:
    void onShowSkipBtn(eng::Ref*);
    void onHideSkipBtn(eng::Ref*);
};
