#pragma once

#include "ui/base/BaseDialog.h"

// The win dialog of a level, shown by the board on the dialog stack.
class NormalGameOverDialog : public BaseDialog {
public:
    static NormalGameOverDialog* create();
    NormalGameOverDialog();
};
