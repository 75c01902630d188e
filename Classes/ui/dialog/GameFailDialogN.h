#pragma once

#include "ui/base/BaseDialog.h"

// The fail dialog of the current level.
class GameFailDialogN : public BaseDialog {
public:
    static GameFailDialogN* create();
    GameFailDialogN();
};
