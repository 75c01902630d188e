/*
 * Sets the rope overlay's layout path for the shared base layer to use, and logs a line when
 * destroyed.
 */
#include "game/board/KnotStateRootUI.h"

#include "engine/base/Ref.h"
#include "sdk/UtilsDelegate.h"

KnotStateRootUI* KnotStateRootUI::create() {
    return eng::createAutoreleased<KnotStateRootUI>();
}

KnotStateRootUI::KnotStateRootUI() {
    layoutPath = "res/game/ui/Animation/anim83_Rope.csb";
}

KnotStateRootUI::~KnotStateRootUI() {
    UtilsDelegate::getInstance()->crashlyticsLog("~KnotStateRootUI");
}
