#include "ui/dialog/GameFailDialogN.h"

GameFailDialogN* GameFailDialogN::create() {
    auto* dialog = new GameFailDialogN();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

GameFailDialogN::GameFailDialogN() {
    setClassName("GameFailDialogN");
    setDialogType(GAME_DIALOG_NONE);
}
