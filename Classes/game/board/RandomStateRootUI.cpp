/*
 * Sets the inherited layout path and loop flag on construction, hands out autoreleased instances,
 * and writes a crash-log line on destruction.
 */
#include "game/board/RandomStateRootUI.h"

#include "engine/base/Ref.h"
#include "sdk/UtilsDelegate.h"

RandomStateRootUI* RandomStateRootUI::create() {
    return eng::createAutoreleased<RandomStateRootUI>();
}

RandomStateRootUI::RandomStateRootUI() {
    layoutPath = "res/game/ui/Animation/ball/state/anim69_Random.csb";
    loopAnim = true;
}

RandomStateRootUI::~RandomStateRootUI() {
    UtilsDelegate::getInstance()->crashlyticsLog("~RandomStateRootUI");
}
