#include "ui/dialog/ReviveDialog.h"

ReviveDialog* ReviveDialog::create() {
    auto* dialog = new ReviveDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

ReviveDialog::ReviveDialog() {
    setClassName("ReviveDialog");
    setDialogType(GAME_DIALOG_NONE);
}

void ReviveDialog::onExitView() {
    postNoti("noti_game_close_revive_wait");
}

void ReviveDialog::useGoldRevive() {
    postNoti("revive_use_gold_revive");
}

void ReviveDialog::watchAdsRevive() {
    postNoti("revive_watch_ads_revive");
}
