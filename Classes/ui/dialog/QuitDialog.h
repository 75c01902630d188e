#pragma once

#include "ui/dialog/LevelConfirmDialog.h"

// Confirms leaving a level: yes drops the attempt (daily counts rolled back) and, after any
// interstitial, goes back to the map.
class QuitDialog : public LevelConfirmDialog {
public:
    static QuitDialog* create();
    QuitDialog();

    static constexpr int kTagYes = 26;
    static constexpr int kTagNo = 27;

protected:
    void onYes() override;
    void onInterstitialDone() override;
};
