#include "game/board/GameAnimUI.h"

#include "engine/base/Ref.h"

GameAnimUI* GameAnimUI::create() {
    return eng::createAutoreleased<GameAnimUI>();
}

void GameAnimUI::playClearAnim(BaseBall*, int, std::function<void()> done) {
    if (done) done();
}
