#pragma once

#include "ui/base/BaseDialog.h"

// The pause dialog of a level, with the colour-blind switch.
class PauseDialog : public BaseDialog {
public:
    static PauseDialog* create();
    PauseDialog();

    // Switches the saved colour-blind setting; every colour ball on screen repaints itself.
    void onClickColor(eng::Ref* object);
};
