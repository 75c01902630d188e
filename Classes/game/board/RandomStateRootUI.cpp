#include "game/board/RandomStateRootUI.h"

RandomStateRootUI* RandomStateRootUI::create() {
    return eng::createAutoreleased<RandomStateRootUI>();
}
