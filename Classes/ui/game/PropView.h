#pragma once

#include "ui/base/BaseView.h"

// The booster bar of the play screen; the board shows and hides it.
class PropView : public BaseView {
public:
    static PropView* create();
    PropView();

    void show();  // plays its "show" timeline
    void hide();  // plays its "hide" timeline
};
