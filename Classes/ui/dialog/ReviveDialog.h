#pragma once

#include "ui/base/BaseDialog.h"

// The revive offer after a lost level: a gold revive or a rewarded-ad revive.
class ReviveDialog : public BaseDialog {
public:
    static ReviveDialog* create();
    ReviveDialog();

    void onExitView() override;
    void useGoldRevive();   // posts "revive_use_gold_revive"
    void watchAdsRevive();  // posts "revive_watch_ads_revive"
};
