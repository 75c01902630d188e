// The shot on the board: the flight along the aim, the air balls it bursts, the landing and the shake.
#include "game/board/ShotFlight.h"

#include <algorithm>
#include <cmath>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "game/balls/BaseBall.h"
#include "game/balls/BlackHoleBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardMatch.h"
#include "game/board/GameAnimUI.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayViews.h"
#include "game/board/TipBall.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"
#include "utils/ShooterBallTo.h"

using namespace board;

namespace {
void post(const char* name, eng::Ref* payload = nullptr) {
    eng::NotificationCenter::getInstance()->postNotification(name, payload);
}
}  // namespace

// Takes over a ball the shooter has released. A laser acts at once along the aim; a shot that
// cannot be placed ends the turn; any other ball runs a sequence of flight, short move to the cell
// and afterLanding. What the flight needs later is copied out of the aim state first, since the
// tip ball is hidden and the aim is used up here.
void ShotFlight::beginShooterBall(BaseBall* ball) {
    GameBoard::cls_zoder = 20000;
    board_.match().resetShotClears();
    ClearBallInfo.clear();
    board_.clearClearRangeTipBalls();
    board_.setContactBall(nullptr);
    GameData* data = GameData::getInstance();
    eng::Node* ballLayer = board_.getBallParent();

    if (ball->getKindType() == BaseBall::KIND_PROP_LASER) {
        if (!changeParentNode(ball, ballLayer, GameBoard::kShotZ)) {
            ball->removeFromParent();
            board_.postNextBall();
            return;
        }
        // The aim is in radians and the rotation in degrees, turning the other way: an aim of pi/2
        // gives 0, and pi/4 gives 45.
        const float r = board_.getAimAngle() / -eng::kPi * 180.f + 90.f;
        ball->setBallRotate(r);
        if (GameAnimUI* anims = board_.getGameAnimUI()) anims->setClearRotation(r);
        board_.clearBallsByPropLaser(ball);
        return;
    }
    // A shot the board cannot take still ends its turn, so the shooter is never left waiting.
    TipBall* tip = board_.getTipBall();
    // The reparenting stands last in the condition, so the ball changes its parent only once a
    // landing cell is known.
    if (!tip || !board_.getExistTipBall() || !changeParentNode(ball, ballLayer, GameBoard::kShotZ)) {
        eng::log("GameBoard: a shot without a landing cell was handed back");
        if (ball->getParent()) ball->removeFromParent();
        board_.postNextBall();
        return;
    }
    board_.setTurnActive(true);
    data->setAlreadyRandom(false);
    board_.setAlreadySwicthBallState(false);
    if (board_.getAimBounced()) {
        // The flag is cleared as it is reported, so one aim posts its bounce once.
        board_.setAimBounced(false);
        post("game_shot_bounced");  // the daily tasks count the bounce
    }
    post("game_update_balls_life");
    post("game_add_clear_ball");
    post("forbid_oprate_begin");

    // The two lists run in step, one contact distance for each air ball. onFlightStep takes both
    // from the front, so their order must match.
    shotAirBalls.assign(board_.getAirBallsOnPath().begin(), board_.getAirBallsOnPath().end());
    shotAirDistances = board_.getAirBallDistances();
    tip->setVisible(false);
    // Kept for the combo animation, which runs after the landing, when the tip ball no longer
    // marks the place.
    landingPosition = tip->getPosition();
    const _Pos cell = tip->getPos();
    ball->setPos(cell);
    ball->setIsShooter(true);
    // A shot that is not a colour ball has no colour of its own to pass on, so a random index from
    // 1 to 5 stands in.
    data->setShooterColorIdx(isKind(ball, BaseBall::KIND_COLOR) ? ball->getBallValue()
                                                                : eng::random_int(1, 5));
    board_.grid().addRowFor(cell.row);

    // A colour shot landing beside an open black hole is swallowed; the hole is looked up again
    // at the landing, so a hole cleared meanwhile swallows nothing.
    const bool devoured = blackHoleBeside(ball, cell) != nullptr;
    // Distance and duration never go negative or undefined, whatever the aim left behind.
    const float aimDistance = board_.getAimDistance();
    // The flight stops one column pitch short of the aim distance, and the move below covers the
    // rest. It takes 0.02 seconds a pitch: an aim distance of 11 pitches flies 10 of them in 0.2
    // seconds.
    const float travel = std::max(0.f, std::isfinite(aimDistance) ? aimDistance - kColPitch : 0.f);
    const float duration = travel / kColPitch * 0.02f;
    auto* flight = ShooterBallTo::create(duration, board_.getAimAngle(), travel,
                                         cellCentre(cell.row, cell.col), kHalfWallSpan);
    std::vector<eng::FiniteTimeAction*> steps;
    if (flight) {
        flight->setTailColor(ball->getTailColor());
        // The callback belongs to the flight it captures, so the raw pointer holds whenever the
        // callback runs, and the flight does not keep itself alive.
        flight->distanceCallback = [this, flight](float s) { onFlightStep(s, flight->getPerDistance()); };
        steps.push_back(flight);
    }
    // A shot about to be swallowed skips the move to the cell centre and stays where the flight
    // ended, for the hole to take it from there.
    if (!devoured) steps.push_back(eng::MoveTo::create(0.033f, cellCentre(cell.row, cell.col)));
    // The ball runs its own flight: when the board goes, the ball and its flight go with it.
    steps.push_back(
        eng::CallFunc::create([this, ball]() { afterLanding(ball, blackHoleBeside(ball, ball->getPos())); }));
    ball->setLocalZOrder(GameBoard::kShotZ);
    ball->runAction(eng::Sequence::create(steps));

    tip->setVisible(false);
    board_.setExistTipBall(false);
    if (BoardShooter* shooter = board_.getShooterView()) shooter->setOprateState(false);
}

// Finds the hole that swallows a shot landing in `cell`. The first open one in neighbour order
// wins; shots other than colour balls are never swallowed.
BaseBall* ShotFlight::blackHoleBeside(BaseBall* ball, _Pos cell) const {
    if (!isKind(ball, BaseBall::KIND_COLOR)) return nullptr;
    for (int d = 0; d < kCircumCount; ++d) {
        BaseBall* n = board_.getBall(neighbourCell(cell, d));
        if (isKind(n, BaseBall::KIND_BLACK_HOLE) && n->getDefState() != 1) return n;
    }
    return nullptr;
}

// Bursts the air balls whose contact distance the flight has passed. The loop matters when one
// step passes several: with contacts at 100 and 130, a step that reaches 140 bursts both.
void ShotFlight::onFlightStep(float travelled, float pathLength) {
    while (!shotAirDistances.empty()) {
        float c = shotAirDistances.front();
        // For a path of 400, a negative distance becomes 390.
        if (c < 0.f) c = pathLength - 10.f;  // a missed contact bursts just before the end
        if (travelled < c) return;
        shotAirDistances.pop_front();
        BaseBall* air = shotAirBalls.empty() ? nullptr : shotAirBalls.front().get();
        // The ball is taken off together with its distance even when it no longer exists, or the
        // later balls would burst at the wrong distances.
        if (!shotAirBalls.empty()) shotAirBalls.erase(shotAirBalls.begin());
        if (!air) continue;
        air->setLife(1);
        air->setDieOprate(true);
        // A ball that was cleared or has left its cell meanwhile is not cleared a second time.
        if (board_.getBall(air->getPos()) == air) {
            board_.clearBalls(air);
            board_.onClearBalls2();
        }
    }
}

// Settles the shot once it has arrived. A colour or other board ball is swallowed, dropped, or
// placed and then matched a moment later; a booster ball triggers its own clear instead. The
// delayed steps are scheduled on the board, and they read the landing place from the member, not
// from the ball, which may be gone by then.
void ShotFlight::afterLanding(BaseBall* ball, BaseBall* hole) {
    GameBoard* board = &board_;
    delay_func([]() { post("game_sub_clear_ball"); }, 0.2f, board);
    ball->updateBallLocalZOrder();
    const _Pos cell = ball->getPos();
    // Neighbouring clouds open for every kind of shot, so this comes before the split by kind.
    for (int d = 0; d < kCircumCount; ++d)
        if (BaseBall* n = board_.getBall(neighbourCell(cell, d)))
            if (n->getCloudState() >= 1) n->setCloudState(0);
    const int kind = ball->getKindType();
    // This relies on the order of the kinds: the boosters that fly must not be numbered below
    // KIND_PROP_BOMB.
    if (kind < BaseBall::KIND_PROP_BOMB) {
        // Something may have come to occupy the landing cell during the flight. It is cleared
        // first, and if a ball still holds the cell further down, resetBall is called on the cell
        // before the shot is placed.
        if (BaseBall* occupant = board_.getBall(cell); occupant && occupant != ball)
            board_.clearBalls(occupant);
        if (hole) {
            if (auto* bh = dynamic_cast<BlackHoleBall*>(hole)) {
                bh->devour(ball, [this]() {
                    // The combo waits for the swallowing to finish and plays only if this shot
                    // cleared something.
                    if (board_.getClearedThisShot() > 0) board_.playComboAnim(landingPosition);
                });
            } else {
                ball->removeFromParent();
            }
            Audio::getInstance()->playEffect("audio/p_BlackHole");
        } else {
            bool burst = false;
            for (int d = 0; d < kCircumCount; ++d) {
                BaseBall* n = board_.getBall(neighbourCell(cell, d));
                if (isKind(n, BaseBall::KIND_ALPHA)) {
                    board_.clearBalls(n);
                    burst = true;
                }
            }
            // Runs once after all the neighbours are burst, not once for each.
            if (burst) board_.onClearBalls2();
            if (board_.getBall(cell) && board_.getBall(cell) != ball) board_.resetBall(cell, true);
            // Asked after the bursts, since one of the burst balls may have been the shot's only
            // support. The shot is not in the grid yet, so the walk starts from the ball itself.
            if (board_.isHeadOverBall(ball)) {
                ball->playDropBallAnim();
            } else if (inGrid(cell)) {
                // The ball has to be in the grid and linked to its neighbours before the shake and
                // the delayed match, which look it up by its cell.
                board_.setMapBall(cell, ball, true);
                ball->setPos(cell);
                board_.bindCircumBalls(ball);
                board_.playBallsVibrateAnim(ball);
                delay_func(
                    [this, board, ball, cell]() {
                        // Only a ball still in its cell settles (compared before it is touched).
                        const bool placed = board_.getBall(cell) == ball;
                        if (placed) board_.clearBalls(ball);
                        // Read after the clear, so that the balls matched by this landing count. A
                        // shot that clears nothing breaks the combo.
                        if (board_.getClearedThisShot() == 0) GameData::getInstance()->setComboNum(0);
                        if (placed) post("ball_clear_cloud", ball);
                        delay_func([this]() { board_.playComboAnim(landingPosition); }, 0.1f, board);
                    },
                    0.01f, board);
            } else {
                ball->playDropBallAnim();
            }
        }
    } else {
        switch (kind) {
            case BaseBall::KIND_PROP_BOMB:
                board_.clearBallsByPropBomb(ball);
                break;
            case BaseBall::KIND_PROP_LIGHTNING:
                board_.clearBallsByPropLighting(ball);
                break;
            case BaseBall::KIND_PROP_CLEAR_COLOR:
                board_.clearBallsByPropClearColor(ball);
                break;
            default:
                board_.clearBallsByPropLaser(ball);
                break;
        }
        delay_func([this]() { board_.playComboAnim(landingPosition); }, 0.1f, board);
    }
    Audio::getInstance()->playEffect("audio/p_BubbleHit");
}

// Tells whether a ball hangs from nothing: true when no chain of occupied neighbour cells leads to
// row 0 or to a tied ball. A null ball counts as hanging loose and a ball in row 0 as held. The
// check flags on the balls serve as the visited set, so no other walk that uses them may run at
// the same time.
bool ShotFlight::isHeadOverBall(BaseBall* ball) {
    if (!ball) return true;
    const _Pos start = ball->getPos();
    if (start.row == 0) return false;
    board_.clearBallsVecCheck();
    // A breadth-first walk over occupied cells; the list grows as far as the board does.
    std::vector<BaseBall*> frontier{ball};
    ball->setCheck(true);
    bool held = false;
    for (size_t i = 0; i < frontier.size() && !held; ++i) {
        BaseBall* b = frontier[i];
        const _Pos p = b->getPos();
        for (int d = 0; d < kCircumCount && !held; ++d) {
            BaseBall* n = board_.getBall(neighbourCell(p, d));
            if (!n || n->getCheck() || n == ball) continue;
            n->setCheck(true);
            // One support is enough, and both loops stop at it.
            if (n->getPos().row == 0 || board_.isTied(n)) held = true;
            frontier.push_back(n);
        }
    }
    // The ball may not be in the grid yet, so its own mark is taken off here by hand.
    ball->setCheck(false);
    board_.clearBallsVecCheck();
    return !held;
}

// Sends a shake outwards from the landed ball through up to three rings of neighbours, each ring
// moving half as far as the one inside it. Balls to the right go up and right, balls to the left
// up and left, and those in line with the shot straight up.
void ShotFlight::playBallsVibrateAnim(BaseBall* ball) {
    if (!ball) return;
    const float x0 = ball->getPositionX();
    std::vector<BaseBall*> level{ball};
    std::vector<BaseBall*> seen{ball};
    for (int i = 0; i <= 3 && !level.empty(); ++i) {
        const float a = std::pow(2.f, -static_cast<float>(i));
        // The landed ball itself moves only half its ring's amount: 16.25 * 1 * 0.5 = 8.125 up. A
        // ball in line with it in ring 1 also gets 16.25 * 0.5 = 8.125, and one in ring 2 gets
        // 4.0625.
        const float half = i == 0 ? 0.5f : 1.f;
        const float dx = 8.125f * a * half, dy = 14.0729125f * a * half;
        for (BaseBall* b : level) {
            // Targets are measured from the cell centre, not the current position, so repeated
            // shakes do not push a ball away from its cell.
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
        for (BaseBall* b : level)
            for (BaseBall* n : board_.getRoundBalls(b, 1))
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                    // Recorded when found, so a ball next to several others joins only the nearest
                    // ring and shakes once.
                    seen.push_back(n);
                    next.push_back(n);
                }
        level.swap(next);
    }
}

// Marks the entries equal to `name` and keeps them in the list. A marked entry no longer equals
// the name, so a second call with the same name leaves it as it is.
void ShotFlight::clrClearBallInfo(const std::string& name) {
    for (auto& e : ClearBallInfo)
        if (e == name) e += ":cls";
}

// The landing draws no combo of its own.
void ShotFlight::playComboAnim(const eng::Vec2&) {}
