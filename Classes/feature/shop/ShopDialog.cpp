#include "feature/shop/ShopDialog.h"

ShopDialog* ShopDialog::create() {
    auto* dialog = new ShopDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

ShopDialog::ShopDialog() {
    setClassName("ShopDialog");
    csbPath = "res/dialog/shop/ui/ShopDialog.csb";
    setDialogType(GAME_DIALOG_SHOP);
}
