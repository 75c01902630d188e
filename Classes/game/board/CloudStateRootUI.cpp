#include "game/board/CloudStateRootUI.h"

CloudStateRootUI* CloudStateRootUI::create() {
    return eng::createAutoreleased<CloudStateRootUI>();
}
