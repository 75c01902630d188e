#pragma once

#include "ui/base/BaseDialog.h"

// The settings dialog of the home screen, with the colour-blind switch.
class SetDialog : public BaseDialog {
public:
    static SetDialog* create();
    SetDialog();

    // Switches the saved colour-blind setting; every colour ball on screen repaints itself.
    void onClickColor(eng::Ref* object);
};
