#include "ui/dialog/NormalGameOverDialog.h"

NormalGameOverDialog* NormalGameOverDialog::create() {
    auto* dialog = new NormalGameOverDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

NormalGameOverDialog::NormalGameOverDialog() {
    setClassName("NormalGameOverDialog");
    setDialogType(GAME_DIALOG_NONE);
}
