#pragma once

#include "ui/base/BaseView.h"

// The win-streak bar of the level-start and level-fail dialogs. Until the streak feature lands it
// shows nothing.
class StreakBarUI : public BaseView {
public:
    static StreakBarUI* create();
    StreakBarUI();
};
