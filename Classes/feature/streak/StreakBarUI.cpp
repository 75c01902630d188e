#include "feature/streak/StreakBarUI.h"

StreakBarUI* StreakBarUI::create() {
    auto* view = new StreakBarUI();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

StreakBarUI::StreakBarUI() {
    setClassName("StreakBarUI");
}
