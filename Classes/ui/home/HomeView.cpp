#include "ui/home/HomeView.h"

#include "GameMgr.h"
#include "engine/base/Ref.h"
#include "utils/Audio.h"

HomeView* HomeView::create() {
    auto* view = new HomeView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

HomeView::HomeView() {
    setClassName("HomeView");
}

void HomeView::onEnterView() {
    BaseView::onEnterView();
    GameMgr::getInstance()->removeLoadingView();
    Audio::getInstance()->playMusic({"audio/b_Home2"}, true);
}
