#include "ui/dialog/SetDialog.h"

#include "data/GameData.h"

SetDialog* SetDialog::create() {
    auto* dialog = new SetDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

SetDialog::SetDialog() {
    setClassName("SetDialog");
    setDialogType(GAME_DIALOG_SETTING);
}

void SetDialog::onClickColor(eng::Ref*) {
    GameData* data = GameData::getInstance(false);
    data->setColorBlindState(!data->getColorBlindState());
    postNoti("noti_ball_update_colorblind_mode");
}
