/*
 * Puts the skip caption's sprite under kCaptionKey before the base class handles a language
 * change. onInitView runs that same step once at set-up, and a tap on the button posts a
 * notification and hides the view.
 */
#include "ui/game/SkipUI.h"

#include "engine/scene/Sprite.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"

SkipUI* SkipUI::create() {
    return eng::createAutoreleased<SkipUI>();
}

SkipUI::SkipUI() {
    setClassName("SkipUI");
    csbPath = "res/game/ui/SkipUI.csb";
    UtilsDelegate::getInstance()->crashlyticsLog("SkipUI");
}

SkipUI::~SkipUI() {
    UtilsDelegate::getInstance()->crashlyticsLog("~SkipUI");
}

void SkipUI::onInitView() {
    BaseView::onInitView();
    onChangeLanguage(nullptr);
}

void SkipUI::onChangeLanguage(eng::Ref* object) {
    // The caption is registered before the base call, so it is already in the map when the base
    // handler runs.
    if (CsbNode* layout = getCsbNode())
        if (auto* caption = dynamic_cast<eng::Sprite*>(layout->getSubNode("root/btn/sig")))
            lanSpriteMap[kCaptionKey] = caption;
    BaseView::onChangeLanguage(object);
}

void SkipUI::onBtnClicked(eng::ui::Widget*) {
    postNoti("noti_game_skip_win_anim");
    setVisible(false);
}
