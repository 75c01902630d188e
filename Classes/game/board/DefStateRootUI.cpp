#include "game/board/DefStateRootUI.h"

DefStateRootUI* DefStateRootUI::create() {
    return eng::createAutoreleased<DefStateRootUI>();
}
