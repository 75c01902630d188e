#pragma once

#include "ui/dialog/LevelConfirmDialog.h"

// Confirms restarting a level: after any interstitial a daily-challenge level starts again at
// once and a normal level goes back through its level-start dialog.
class restartDialog : public LevelConfirmDialog {
public:
    static restartDialog* create();
    restartDialog();

    static constexpr int kTagYes = 1316;
    static constexpr int kTagNo = 1317;

protected:
    void onInterstitialDone() override;
};
