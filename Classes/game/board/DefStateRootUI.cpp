/*
 * Gives the base class the layout file of the shield overlays and logs the layer's destruction.
 */
#include "game/board/DefStateRootUI.h"

#include "engine/base/Ref.h"
#include "sdk/UtilsDelegate.h"

DefStateRootUI* DefStateRootUI::create() {
    return eng::createAutoreleased<DefStateRootUI>();
}

DefStateRootUI::DefStateRootUI() {
    layoutPath = "res/game/ui/Animation/anim66_State05.csb";
}

DefStateRootUI::~DefStateRootUI() {
    UtilsDelegate::getInstance()->crashlyticsLog("~DefStateRootUI");
}
