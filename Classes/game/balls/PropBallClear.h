#pragma once

#include "engine/actions/Actions.h"
#include "game/balls/BaseBall.h"

// A booster ball never sits in the grid: once its clear has run it leaves the board for good.
inline void removeAfterClear(BaseBall* ball) {
    ball->runAction(eng::Sequence::create(eng::DelayTime::create(ball->getClearDelay() + 0.1f),
                                          eng::RemoveSelf::create()));
}
