#include "ui/dialog/PauseDialog.h"

#include "data/GameData.h"

PauseDialog* PauseDialog::create() {
    auto* dialog = new PauseDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PauseDialog::PauseDialog() {
    setClassName("PauseDialog");
    setDialogType(GAME_DIALOG_SETTING);
}

void PauseDialog::onClickColor(eng::Ref*) {
    GameData* data = GameData::getInstance(false);
    data->setColorBlindState(!data->getColorBlindState());
    postNoti("noti_ball_update_colorblind_mode");
}
