#include "ui/game/PropView.h"

PropView* PropView::create() {
    auto* view = new PropView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

PropView::PropView() {
    setClassName("PropView");
}

void PropView::show() {
    playCsbAnim("show", nullptr, nullptr);
}

void PropView::hide() {
    playCsbAnim("hide", nullptr, nullptr);
}
