#include "game/board/EffectUI.h"

#include "engine/base/Ref.h"

EffectUI* EffectUI::create() {
    return eng::createAutoreleased<EffectUI>();
}
