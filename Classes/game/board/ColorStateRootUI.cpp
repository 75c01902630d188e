#include "game/board/ColorStateRootUI.h"

ColorStateRootUI* ColorStateRootUI::create() {
    return eng::createAutoreleased<ColorStateRootUI>();
}
