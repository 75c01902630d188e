/*
 * Gives the base class the layout file of the cloud overlays and logs the layer's destruction.
 */
#include "game/board/CloudStateRootUI.h"

#include "engine/base/Ref.h"
#include "sdk/UtilsDelegate.h"

CloudStateRootUI* CloudStateRootUI::create() {
    return eng::createAutoreleased<CloudStateRootUI>();
}

CloudStateRootUI::CloudStateRootUI() {
    layoutPath = "res/game/ui/Animation/ball/state/anim61_Cloud.csb";
}

CloudStateRootUI::~CloudStateRootUI() {
    UtilsDelegate::getInstance()->crashlyticsLog("~CloudStateRootUI");
}
