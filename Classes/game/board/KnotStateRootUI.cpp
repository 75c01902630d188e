#include "game/board/KnotStateRootUI.h"

KnotStateRootUI* KnotStateRootUI::create() {
    return eng::createAutoreleased<KnotStateRootUI>();
}
