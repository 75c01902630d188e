/*
 * Sets the ice overlay's layout path for the shared base layer to use, and logs a line when
 * destroyed.
 */
#include "game/board/IceStateRootUI.h"

#include "engine/base/Ref.h"
#include "sdk/UtilsDelegate.h"

IceStateRootUI* IceStateRootUI::create() {
    return eng::createAutoreleased<IceStateRootUI>();
}

IceStateRootUI::IceStateRootUI() {
    layoutPath = "res/game/ui/Animation/ball/state/anim56_IceHalfBlast.csb";
}

IceStateRootUI::~IceStateRootUI() {
    UtilsDelegate::getInstance()->crashlyticsLog("~IceStateRootUI");
}
