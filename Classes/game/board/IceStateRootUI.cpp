#include "game/board/IceStateRootUI.h"

IceStateRootUI* IceStateRootUI::create() {
    return eng::createAutoreleased<IceStateRootUI>();
}
