#include "ui/game/SkipUI.h"

#include "engine/base/Ref.h"

SkipUI* SkipUI::create() {
    auto* view = new SkipUI();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

SkipUI::SkipUI() {
    setClassName("SkipUI");
    csbPath = "res/game/ui/SkipUI.csb";
}

void SkipUI::onBtnClicked(eng::ui::Widget*) {
    postNoti("noti_game_skip_win_anim");
}
