// The board's shot: the flight along the aim, the air balls it bursts, the landing and the shake.
#include "game/board/GameBoardParts.h"

using namespace board;
using namespace board_detail;

// --- shot ------------------------------------------------------------------------------------------

void GameBoard::onBeginShooterBall(eng::Ref* object) {
    if (auto* ball = dynamic_cast<BaseBall*>(object)) beginShooterBall(ball);
}

// Starts a turn with the ball from the shooter. A laser acts on the spot, while another ball flies
// to the tip ball's cell and goes on in afterLanding. The records of the previous shot are reset
// before the two paths split, because both need them fresh.
void GameBoard::beginShooterBall(BaseBall* ball) {
    cls_zoder = 20000;
    match_->resetShotClears();
    ClearBallInfo.clear();
    clearClearRangeTipBalls();
    contactBall = nullptr;
    GameData* data = GameData::getInstance();

    // The laser has no landing cell, so it is handled ahead of the tip ball check, which would
    // otherwise turn it away.
    if (ball->getKindType() == BaseBall::KIND_PROP_LASER) {
        if (!changeParentNode(ball, BallParent, kShotZ)) {
            ball->removeFromParent();
            postNextBall();
            return;
        }
        // Turns the aim, in radians counted from the right, into clockwise degrees from straight
        // up. An aim of pi/2 gives 0 and pi/4 gives 45.
        const float r = aimAngle / -kPi * 180.f + 90.f;
        ball->setBallRotate(r);
        if (GameAnimUI_) GameAnimUI_->setClearRotation(r);
        clearBallsByPropLaser(ball);
        return;
    }
    // A shot the board cannot take still ends its turn, so the shooter is never left waiting.
    if (!TipBall_ || !ExistTipBall || !changeParentNode(ball, BallParent, kShotZ)) {
        eng::log("GameBoard: a shot without a landing cell was handed back");
        if (ball->getParent()) ball->removeFromParent();
        postNextBall();
        return;
    }
    turnActive = true;
    data->setAlreadyRandom(false);
    setAlreadySwicthBallState(false);
    if (aimBounced) {
        aimBounced = false;
        noti()->postNotification("game_shot_bounced");  // the daily tasks count the bounce
    }
    noti()->postNotification("game_update_balls_life");
    noti()->postNotification("game_add_clear_ball");
    noti()->postNotification("forbid_oprate_begin");

    // The shot takes its own copy of the air balls and their distances. onFlightStep eats these
    // lists from the front while the aim's lists stay whole.
    shotAirBalls.assign(airBallsOnPath.begin(), airBallsOnPath.end());
    shotAirDistances = airBallDistances;
    TipBall_->setVisible(false);
    landingPosition = TipBall_->getPosition();
    const _Pos cell = TipBall_->getPos();
    ball->setPos(cell);
    ball->setIsShooter(true);
    // A shot without a colour of its own reports a random one from 1 to 5.
    data->setShooterColorIdx(isKind(ball, BaseBall::KIND_COLOR) ? ball->getBallValue()
                                                                : eng::random_int(1, 5));
    // The landing row may lie below the current last row, so the grid grows before the ball
    // arrives there.
    grid_->addRowFor(cell.row);

    // A colour shot landing beside an open black hole is swallowed; the hole is looked up again
    // at the landing, so a hole cleared meanwhile swallows nothing.
    const bool devoured = blackHoleBeside(ball, cell) != nullptr;
    // Distance and duration never go negative or undefined, whatever the aim left behind.
    const float travel = std::max(0.f, std::isfinite(aimDistance) ? aimDistance - kColPitch : 0.f);
    // The speed is 0.02 seconds per column pitch, so a path of ten pitches takes 0.2 seconds.
    const float duration = travel / kColPitch * 0.02f;
    auto* flight =
        ShooterBallTo::create(duration, aimAngle, travel, cellCentre(cell.row, cell.col), kHalfWallSpan);
    std::vector<eng::FiniteTimeAction*> steps;
    if (flight) {
        flight->setTailColor(ball->getTailColor());
        flight->distanceCallback = [this, flight](float s) { onFlightStep(s, flight->getPerDistance()); };
        steps.push_back(flight);
    }
    // A swallowed ball skips the last move and stays where the flight ended, beside the hole.
    if (!devoured) steps.push_back(eng::MoveTo::create(0.033f, cellCentre(cell.row, cell.col)));
    // The ball runs its own flight: when the board goes, the ball and its flight go with it.
    steps.push_back(
        eng::CallFunc::create([this, ball]() { afterLanding(ball, blackHoleBeside(ball, ball->getPos())); }));
    ball->setLocalZOrder(kShotZ);
    ball->runAction(eng::Sequence::create(steps));

    TipBall_->setVisible(false);
    // Until the aim finds a new landing cell, a further shot fails the check above and is handed
    // back.
    ExistTipBall = false;
    if (ShooterView_) ShooterView_->setOprateState(false);
}

// Returns the first black hole among the six neighbours, or null. Balls without a colour are not
// swallowed, and a hole with def state 1 does not count as open.
BaseBall* GameBoard::blackHoleBeside(BaseBall* ball, _Pos cell) const {
    if (!isKind(ball, BaseBall::KIND_COLOR)) return nullptr;
    for (int d = 0; d < kCircumCount; ++d) {
        BaseBall* n = getBall(neighbourCell(cell, d));
        if (isKind(n, BaseBall::KIND_BLACK_HOLE) && n->getDefState() != 1) return n;
    }
    return nullptr;
}

// Called as the shot moves, it bursts the air balls the shot has reached. The two lists run in
// parallel and must be in path order, because the loop stops at the first distance still ahead. It
// is a loop since one step can pass several balls.
void GameBoard::onFlightStep(float travelled, float pathLength) {
    while (!shotAirDistances.empty()) {
        float c = shotAirDistances.front();
        // On a path of 600 such a ball bursts at 590.
        if (c < 0.f) c = pathLength - 10.f;  // a missed contact bursts just before the end
        if (travelled < c) return;
        shotAirDistances.pop_front();
        // Both lists advance together even when the ball has gone, or the later distances would
        // belong to the wrong balls.
        BaseBall* air = shotAirBalls.empty() ? nullptr : shotAirBalls.front().get();
        if (!shotAirBalls.empty()) shotAirBalls.erase(shotAirBalls.begin());
        if (!air) continue;
        air->setLife(1);
        air->setDieOprate(true);
        // A ball that has left its cell since the aim was taken is not cleared again.
        if (getBall(air->getPos()) == air) {
            clearBalls(air);
            onClearBalls2();
        }
    }
}

// Settles the shot. An ordinary ball is swallowed, dropped or placed, and a booster goes to its
// own clear method. The "sub" posted after 0.2 seconds answers the "add" from beginShooterBall.
void GameBoard::afterLanding(BaseBall* ball, BaseBall* hole) {
    delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.2f, this);
    ball->updateBallLocalZOrder();
    const _Pos cell = ball->getPos();
    for (int d = 0; d < kCircumCount; ++d)
        if (BaseBall* n = getBall(neighbourCell(cell, d)))
            if (n->getCloudState() >= 1) n->setCloudState(0);
    const int kind = ball->getKindType();
    // The split depends on the order of the kind values: those from KIND_PROP_BOMB upwards are
    // treated as boosters.
    if (kind < BaseBall::KIND_PROP_BOMB) {
        if (BaseBall* occupant = getBall(cell); occupant && occupant != ball) clearBalls(occupant);
        if (hole) {
            if (auto* bh = dynamic_cast<BlackHoleBall*>(hole)) {
                bh->devour(ball, [this]() {
                    if (getClearedThisShot() > 0) playComboAnim(landingPosition);
                });
            } else {
                ball->removeFromParent();
            }
            Audio::getInstance()->playEffect("audio/p_BlackHole");
        } else {
            bool burst = false;
            for (int d = 0; d < kCircumCount; ++d) {
                BaseBall* n = getBall(neighbourCell(cell, d));
                if (isKind(n, BaseBall::KIND_ALPHA)) {
                    // Alpha balls next to the landing cell burst before the ball is placed. They
                    // may have been its support, so the test for a hold comes after this.
                    clearBalls(n);
                    burst = true;
                }
            }
            if (burst) onClearBalls2();
            if (getBall(cell) && getBall(cell) != ball) resetBall(cell, true);
            // Nothing holds the ball any more, for example because the air balls it burst on the
            // way were its link to the top. It drops instead of entering the grid.
            if (isHeadOverBall(ball)) {
                ball->playDropBallAnim();
            } else if (inGrid(cell)) {
                // The ball must be in the grid and linked to its neighbours before the delayed
                // clearBalls looks for a match around it.
                setMapBall(cell, ball, true);
                ball->setPos(cell);
                bindCircumBalls(ball);
                playBallsVibrateAnim(ball);
                delay_func(
                    [this, ball, cell]() {
                        // Only a ball still in its cell settles (compared before it is touched).
                        const bool placed = getBall(cell) == ball;
                        if (placed) clearBalls(ball);
                        // A shot that cleared nothing breaks the combo.
                        if (getClearedThisShot() == 0) GameData::getInstance()->setComboNum(0);
                        if (placed) noti()->postNotification("ball_clear_cloud", ball);
                        delay_func([this]() { playComboAnim(landingPosition); }, 0.1f, this);
                    },
                    0.01f, this);
            } else {
                ball->playDropBallAnim();
            }
        }
    } else {
        switch (kind) {
            case BaseBall::KIND_PROP_BOMB:
                clearBallsByPropBomb(ball);
                break;
            case BaseBall::KIND_PROP_LIGHTNING:
                clearBallsByPropLighting(ball);
                break;
            case BaseBall::KIND_PROP_CLEAR_COLOR:
                clearBallsByPropClearColor(ball);
                break;
            default:
                clearBallsByPropLaser(ball);
                break;
        }
        delay_func([this]() { playComboAnim(landingPosition); }, 0.1f, this);
    }
    Audio::getInstance()->playEffect("audio/p_BubbleHit");
}

// Tells whether a ball hangs free. It returns true when no chain of occupied cells leads from the
// ball to row 0 or to a tied ball. The ball need not be in the grid yet, since the walk starts
// from its stored cell. Null counts as free.
bool GameBoard::isHeadOverBall(BaseBall* ball) {
    if (!ball) return true;
    const _Pos start = ball->getPos();
    if (start.row == 0) return false;
    // The walk shares the check marks with other searches, so they are wiped before and after it.
    clearBallsVecCheck();
    // A breadth-first walk over occupied cells; the list grows as far as the board does.
    std::vector<BaseBall*> frontier{ball};
    ball->setCheck(true);
    bool held = false;
    for (size_t i = 0; i < frontier.size() && !held; ++i) {
        BaseBall* b = frontier[i];
        const _Pos p = b->getPos();
        for (int d = 0; d < kCircumCount && !held; ++d) {
            BaseBall* n = getBall(neighbourCell(p, d));
            if (!n || n->getCheck() || n == ball) continue;
            n->setCheck(true);
            if (n->getPos().row == 0 || isTied(n)) held = true;
            frontier.push_back(n);
        }
    }
    ball->setCheck(false);
    clearBallsVecCheck();
    return !held;
}

// Shakes the landed ball and up to three rings of neighbours. Balls to the right are pushed up and
// right, those to the left up and left, and those in line straight up.
void GameBoard::playBallsVibrateAnim(BaseBall* ball) {
    if (!ball) return;
    const float x0 = ball->getPositionX();
    std::vector<BaseBall*> level{ball};
    std::vector<BaseBall*> seen{ball};
    for (int i = 0; i <= 3 && !level.empty(); ++i) {
        // The push halves from ring to ring: the first ring moves about 4.1 across and 7.0 up, the
        // second about 2.0 and 3.5. The landed ball itself rises by 8.125.
        const float a = std::pow(2.f, -static_cast<float>(i));
        const float half = i == 0 ? 0.5f : 1.f;
        const float dx = 8.125f * a * half, dy = 14.0729125f * a * half;
        for (BaseBall* b : level) {
            // The target is measured from the cell's centre and not from the current position, so
            // a shake that overlaps another does not shift the ball for good.
            const eng::Vec2 home = cellCentre(b->getPos().row, b->getPos().col);
            eng::Vec2 target;
            if (b->getPositionX() > x0 + 0.01f && b != ball)
                target = eng::Vec2(home.x + dx, home.y + dy);
            else if (b->getPositionX() < x0 - 0.01f && b != ball)
                target = eng::Vec2(home.x - dx, home.y + dy);
            else
                target = eng::Vec2(home.x, home.y + 16.25f * a * half);
            b->playBallVibrateAnim(target, i);
        }
        std::vector<BaseBall*> next;
        // A ball already seen in a nearer ring is skipped, so it shakes once and with the stronger
        // push.
        for (BaseBall* b : level)
            for (BaseBall* n : getRoundBalls(b, 1))
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                    seen.push_back(n);
                    next.push_back(n);
                }
        level.swap(next);
    }
}

// Marks matching entries without removing them: "a" becomes "a:cls". The longer text no longer
// equals the name, so a second call leaves it alone.
void GameBoard::clrClearBallInfo(const std::string& name) {
    for (auto& e : ClearBallInfo)
        if (e == name) e += ":cls";
}

void GameBoard::playComboAnim(const eng::Vec2&) {}
