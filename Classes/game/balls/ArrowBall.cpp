/*
 * Keeps an arrow's rotation in step with its value at 60 degrees a step, so value 2 gives 120; on
 * destruction that value and the cell go to the board's addDirectClearBalls().
 */
#include "game/balls/ArrowBall.h"

#include "engine/actions/Actions.h"
#include "game/board/GameBoard.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"

ArrowBall::ArrowBall() {
    csbPath = "res/game/ui/Animation/ball/anim127_Arrowlaserball.csb";
    clearAnimType = 9;
    clearSound = "audio/e_arrow";
}

int ArrowBall::flippedValue(int value) {
    if (value >= 0 && value <= 3) return 3 - value;
    if (value == 4 || value == 5) return 9 - value;
    return value;
}

// The value changes in the finish step, after the turn; without a csbRoot it changes at once, and
// `done` runs either way.
void ArrowBall::swictArrowState(std::function<void()> done) {
    const int v = flippedValue(ballValue);
    ballRotate = static_cast<float>(v) * 60.f;
    auto finish = [this, v, done]() {
        setBallValue(v);
        if (done) done();
    };
    if (!csbRoot) {
        finish();
        return;
    }
    csbRoot->runAction(
        eng::Sequence::create(eng::RotateTo::create(kTurnTime, ballRotate), eng::CallFunc::create(finish)));
}

void ArrowBall::updateValue() {
    ballRotate = static_cast<float>(ballValue) * 60.f;
    if (csbRoot) csbRoot->setRotation(ballRotate);
}

void ArrowBall::onBallDestroy() {
    if (GameBoard* board = GameHub::get()->getGameBoard()) board->addDirectClearBalls(pos, ballValue);
}
