#include "ui/game/ShooterView.h"

ShooterView* ShooterView::create() {
    auto* view = new ShooterView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ShooterView::ShooterView() {
    setClassName("ShooterView");
}

void ShooterView::updateLaserLineLength(float length) {
    laserLength_ = length < 0.f ? kDefaultLaserLength : length;
}
