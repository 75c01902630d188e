#include "ui/game/ShooterView.h"

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "game/balls/BallFactory.h"
#include "game/board/BallKindMgr.h"
#include "game/board/GameBoard.h"

ShooterView* ShooterView::create() {
    auto* view = new ShooterView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ShooterView::ShooterView() {
    setClassName("ShooterView");
    const LevelData* level = GameData::getInstance()->getLevelData();
    retainCount_ = level ? level->bubbles : 30;
}

void ShooterView::onEnterView() {
    BaseView::onEnterView();
    BallKindMgr::getInstance()->setShooterView(this);
    if (!current_) loadNextShooterBall();
}

void ShooterView::onExitView() {
    BallKindMgr::getInstance()->setShooterView(nullptr);
    BaseView::onExitView();
}

void ShooterView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(ShooterView::onCreateNextBall), "shooter_create_next_ball");
}

void ShooterView::updateLaserLineLength(float length) {
    laserLength_ = length < 0.f ? kDefaultLaserLength : length;
}

void ShooterView::onCreateNextBall(eng::Ref*) {
    if (!current_) loadNextShooterBall();
}

void ShooterView::loadNextShooterBall() {
    if (current_ || retainCount_ < 1) return;
    const int kind = BallKindMgr::getInstance()->getNextKind();
    BaseBall* ball = kind ? BallFactory::createBall(kind) : nullptr;
    if (!ball) return;
    ball->setShooterAreaState(true);
    addChild(ball);
    current_ = ball;
    ball->showWaitShooterAnim(true);
}

bool ShooterView::shootAt(float angle) {
    GameBoard* board = GameMgr::getInstance()->getGameBoard();
    if (!board || !oprate_ || !current_) return false;
    postNoti("game_record_air_balls");
    GameMgr::getInstance()->updateLaserLineRedian(angle);
    bool fired = false;
    if (board->getExistTipBall() && retainCount_ > 0) {
        BaseBall* ball = current_;
        current_ = nullptr;
        --retainCount_;
        ball->showWaitShooterAnim(false);
        ball->setShooterAreaState(false);
        BallKindMgr::getInstance()->setUsedBallState(0);
        postNoti("shooter_shooter_ball", ball);
        fired = true;
    }
    board->resetClearTipInfoMap();
    return fired;
}
