#pragma once

#include "ui/base/BaseView.h"

// The booster bar of the play screen: for now only its show and hide; no layout or buttons yet.
class PropView : public BaseView {
public:
    static PropView* create();
    PropView();

    void show();  // plays its "show" timeline
    void hide();  // plays its "hide" timeline
    // Switches the booster buttons' touch on or off (off while the player aims or a shot flies).
    virtual void setPropEnable(bool enabled) { propEnable_ = enabled; }
    bool getPropEnable() const { return propEnable_; }

private:
    bool propEnable_ = true;
};
