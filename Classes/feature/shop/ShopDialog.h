#pragma once

#include "ui/base/BaseDialog.h"

// The shop dialog, opened from the coin bar of the reward dialogs and shown on the dialog stack;
// its sheet is unloaded after it closes (dialog type 8).
class ShopDialog : public BaseDialog {
public:
    static ShopDialog* create();
    ShopDialog();
};
