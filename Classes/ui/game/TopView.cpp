#include "ui/game/TopView.h"

TopView* TopView::create() {
    auto* view = new TopView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

TopView::TopView() {
    setClassName("TopView");
}

void TopView::addScore(int points) {
    if (points != 0) score_ += points;
}

void TopView::updateRetain(int count) {
    setRetainNum(count);
}

void TopView::show() {
    setVisible(true);
}

void TopView::hide() {
    setVisible(false);
}
