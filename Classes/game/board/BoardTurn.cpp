// The turn barrier: it counts what a shot set off and, once all of it has ended, closes the turn in
// its order and hands out the next ball or ends the level.
#include "game/board/BoardTurn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/GameData.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "game/balls/ArrowBall.h"
#include "game/balls/ColorBall.h"
#include "game/balls/HelmBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardLevelEnd.h"
#include "game/board/BoardMatch.h"
#include "game/board/CheckUI.h"
#include "game/board/CloudStateRootUI.h"
#include "game/board/GameAnimUI.h"
#include "game/board/GameBoard.h"
#include "game/board/KnotStateRootUI.h"
#include "game/board/PlayViews.h"
#include "ui/base/GameHub.h"
#include "utils/Global_Func.h"

using namespace board;

namespace {
// Carries a turn from the last clear of a shot to the next ball. onRemoveClearBall counts clears
// down and, when none is left, first lets scrolls, colour matches, flying sprites and the nyan
// finish. It then starts the helm and arrow switches, whose ends meet in checkFinishSwicthStates;
// from there onSecondClearFinish ends the level or leads to postNextBall. Falls are counted
// separately in onRemoveDropBall, which can also end the level. Each stage returns early while
// something still runs and relies on the end of that work to call in again, so each start must be
// paired with one end.
void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}
}  // namespace

// Compares exactly, with no tolerance. True means a scroll is running and the caller must return;
// the end of the scroll brings the turn back.
bool BoardTurn::scrollCheck() {
    return board_.scrollToLatestRows(false);
}

void BoardTurn::onRemoveClearBall() {
    // An unmatched "sub" is logged and ignored: a count below zero would let a later turn end
    // while its own animations still run.
    if (WaitClearBallCount <= 0) {
        eng::log("GameBoard: a clear ended that never started");
        WaitClearBallCount = 0;
    } else {
        --WaitClearBallCount;
    }
    // Only the last running clear gets past this line; earlier ones just lower the count.
    if (board_.getLevelEnded() || !board_.isClearBallsFinish()) return;
    if (scrollCheck()) return;
    // Nothing is clearing now, so each ball on the board ages one step and loses its clear mark
    // before new matches are looked for.
    for (int r = 0; r < board_.getRowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (BaseBall* b = board_.ballAt(r, c)) {
                b->updateLife();
                b->setClearState(false);
            }
    bool queued = false;
    if (!changedCells.empty()) {
        BoardMatch& match = board_.match();
        match.clearBallsVecCheck();
        // A changed ball can complete a match of its own. Any non-empty result sets `queued`,
        // which stops the turn from closing below until those clears have ended.
        for (const _Pos& p : changedCells)
            if (BaseBall* b = board_.getBall(p)) {
                BoardMatch::Waves w = match.getWillClearColorBallsVec(b, 3, false);
                queued = queued || !w.empty();
                match.queueColorWaves(std::move(w));
            }
        match.clearBallsVecCheck();
        // Emptied so that the next pass through the barrier does not test the same changes again.
        changedCells.clear();
    }
    if (board_.getWaitingSpriteCount() > 0) {
        board_.playFlySpriteAnim();
        return;
    }
    if (queued || board_.checkAndMoveNyan()) return;
    // The first quiet moment starts the helm and arrow switches. Clears they cause come back here
    // with the flag set and go on to the closing step, so the switches do not start twice.
    if (AlreadySwicthBallState) {
        onSecondClearFinish();
    } else {
        AlreadySwicthBallState = true;
        startSwicthBallStates();
    }
}

void BoardTurn::onAddDropBall() {
    // While anything falls or flies into the slot, the side panel (the magnifier) takes no touch.
    if (CheckUI* check = board_.getCheckUI(); dropCount == 0 && check) check->forbidTouch(true);
    ++dropCount;
}

// The end of a fall. After the last one it either decides the level or reports that the drops are
// finished. It stands back while the queue still holds falls or clears are running.
void BoardTurn::onRemoveDropBall() {
    if (dropCount <= 0) {
        eng::log("GameBoard: a fall ended that never started");
        dropCount = 0;
    } else {
        --dropCount;
        if (CheckUI* check = board_.getCheckUI(); dropCount == 0 && check) check->forbidTouch(false);
    }
    if (board_.levelEnd().getWinDropStarted()) {
        // The win drop: the bonus follows the last fall.
        if (dropCount < 1 && board_.getDropQueue().empty()) board_.onWinDropBallsFinish();
        return;
    }
    if (board_.getLevelEnded() || dropCount > 0 || !board_.getDropQueue().empty() ||
        !board_.isClearBallsFinish())
        return;
    // Lowered before posting, so the message goes out once for each time the flag was raised.
    if (propClearPending) {
        propClearPending = false;
        post("noti_prop_clear_finish");
    }
    const int g = GameHub::get()->getRetainTaskBall();
    BoardShooter* shooter = board_.getShooterView();
    const bool noShots = shooter && shooter->getRetainCount() < 1;
    const bool waitingEnergy = shooter && shooter->getWaitInsertEnergy();
    // Running out of shots does not end the level while energy is still waiting to be inserted. A
    // missing shooter does not count as out of shots here.
    if ((noShots && !waitingEnergy) || board_.decidesLevel(g)) {
        if (GameData::getInstance()->getIsGameOver()) {
            if (board_.getTargetType() == 2)
                board_.playNyanWinAnim();
            else
                board_.windupRetainBalls();
        } else {
            // The trailing tab is part of the posted name, as it is in onSecondClearFinish; a name
            // without it is a different string.
            post("game_game_over\t");
        }
    } else {
        post("update_random_color_state");
        post("game_balls_drop_finish");
    }
    GameBoard::dropsPending = false;
}

void BoardTurn::onSubRandomColorAnim() {
    // Stops at zero, because checkFinishSwicthStates holds the turn while the count is above it.
    if (randomColorAnims > 0) --randomColorAnims;
    post("update_random_color_state");
}

void BoardTurn::onFirstClearFinish() {
    AlreadySwicthBallState = true;
    startSwicthBallStates();
}

// Finds the first row to switch, then starts the switches. The top of the screen is converted into
// the ball layer's space; a negative y means the rows before it are skipped. With a radius of 30
// and a pitch of 50, for example, y = -280 gives (280 - 30) / 50 = 5, so rows 0 to 4 do not turn.
void BoardTurn::startSwicthBallStates() {
    firstVisibleRow = 0;
    if (eng::Node* balls = board_.getBallParent()) {
        const float y =
            balls->convertToNodeSpace(eng::Vec2(0.f, eng::Director::getInstance()->getWinSize().height)).y;
        if (y < 0.f) firstVisibleRow = static_cast<int>(std::ceil((std::fabs(y) - kBallRadius) / kRowPitch));
    }
    rotateHelmBalls();
    switchArrowBalls();
    // Called directly as well, because with no helm or arrow in view no callback would come to
    // move the turn on.
    checkFinishSwicthStates();
}

void BoardTurn::rotateHelmBalls() {
    std::vector<HelmBall*> helms;
    for (int r = firstVisibleRow; r < board_.getRowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (auto* helm = dynamic_cast<HelmBall*>(board_.ballAt(r, c))) helms.push_back(helm);
    for (HelmBall* helm : helms) {
        const _Pos centre = helm->getPos();
        // The places around the helm that lie in the grid; a helm at the edge turns its balls
        // through the places it has, so no ball is ever turned out of the grid.
        std::vector<_Pos> places;
        for (int k = 0; k < kCircumCount; ++k) {
            const _Pos p = neighbourCell(centre, k);
            if (inGrid(p)) places.push_back(p);
        }
        // With a single place the target would be the ball's own cell, so there is nothing to
        // turn.
        if (places.size() < 2) continue;
        const bool odd = helm->getBallValue() & 1;
        struct Move {
            eng::WeakRef<BaseBall> ball;
            _Pos to;
        };
        std::vector<Move> moves;
        for (size_t i = 0; i < places.size(); ++i) {
            BaseBall* b = board_.getBall(places[i]);
            if (!b) continue;
            // An odd helm value moves each ball one place back, an even one moves it one place
            // forward, wrapping at the ends. With six places, index 0 goes to (0 + 6 - 1) % 6 = 5
            // or to 1. The size is added before 1 is taken off because size_t cannot go below
            // zero.
            const size_t j = odd ? (i + places.size() - 1) % places.size() : (i + 1) % places.size();
            // A vibrating ball may be off its centre. It is stopped and set back first, since the
            // origin position stored here is the start point for the whole turn.
            b->stopActionByTag(BaseBall::kVibrateTag);
            b->setPosition(cellCentre(places[i].row, places[i].col));
            b->setOriginPosition(b->getPosition());
            moves.push_back({b, places[j]});
        }
        if (moves.empty()) continue;
        WaitRotateHelm = true;
        // WaitRotateHelm holds the barrier for the helms as a group, while this count finds the
        // last of them to finish.
        ++helmsTurning;
        eng::WeakRef<HelmBall> self(helm);
        // The neighbours ride on the turning wheel, their clouds and knots with them; the end puts
        // each into its new cell.
        const eng::Vec2 hub = cellCentre(centre.row, centre.col);
        auto follow = [this, moves, hub](eng::Node* wheel) {
            const float a = wheel->getRotation() * eng::kPi / 180.f;  // clockwise on screen
            const float c = std::cos(a), s = std::sin(a);
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) {
                    const eng::Vec2 v = b->getOriginPosition() - hub;
                    // Turns the starting offset clockwise with y pointing up: at 90 degrees c = 0
                    // and s = 1, so (10, 0) becomes (0, -10). Working from the origin position
                    // each time keeps rounding errors from adding up over the frames.
                    b->setPosition(hub + eng::Vec2(v.x * c + v.y * s, -v.x * s + v.y * c));
                    for (BaseCsbStateRootUI* layer :
                         {static_cast<BaseCsbStateRootUI*>(board_.getKnotStateRootUI()),
                          static_cast<BaseCsbStateRootUI*>(board_.getCloudStateRootUI())})
                        if (layer) layer->updateHelmRotateState(b);
                }
        };
        helm->playRotateAnim(follow, [this, self, moves, centre]() {
            std::vector<_Pos> to;
            std::vector<BaseBall*> turned;
            // Both lists keep the same order, so an index pairs a ball with its target. A ball
            // destroyed during the turn leaves a null in `turned`.
            for (const Move& m : moves) {
                to.push_back(m.to);
                turned.push_back(m.ball);
            }
            for (BaseCsbStateRootUI* layer : {static_cast<BaseCsbStateRootUI*>(board_.getKnotStateRootUI()),
                                              static_cast<BaseCsbStateRootUI*>(board_.getCloudStateRootUI())})
                if (layer) layer->syncHelmRotateState(to, turned);
            // Old cells are emptied before new ones are filled, since one ball's target is often
            // another's old cell. The check leaves a cell alone if it now holds a different ball.
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) {
                    const _Pos from = b->getPos();
                    if (board_.getBall(from) == b) board_.setMapBall(from, nullptr, true);
                }
            for (const Move& m : moves) {
                BaseBall* b = m.ball;
                if (!b) continue;
                b->setPos(m.to);
                b->setPosition(cellCentre(m.to.row, m.to.col));
                b->setOriginPosition(b->getPosition());
                board_.setMapBall(m.to, b, false);
                // A ball can be turned into a row beyond those in use: with 12 rows, a target row
                // of 12 raises the count to 13, and kMaxRows caps it.
                if (m.to.row >= board_.getRowCount()) board_.setRowCount(std::min(kMaxRows, m.to.row + 1));
            }
            // Neighbours are bound only after each ball has reached its new cell; binding inside
            // the loop above would link to cells not yet filled.
            HelmBall* h = self;
            if (h) board_.bindCircumBalls(h);
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) board_.bindCircumBalls(b);
            if (h && board_.isHeadOverBall(h)) {
                h->playDropBallAnim();
                board_.resetBall(centre, true);
                switchDropBalls.push_back(h);
            }
            // The turn may have taken away what held the balls nearby, so those within the ring
            // are collected for the drop check in checkFinishSwicthStates.
            for (const _Pos& p : board_.getRingPosVec(centre, 2))
                if (BaseBall* b = board_.ballAt(p.row, p.col)) switchDropBalls.push_back(b);
            // Only the last helm to finish goes on, so one delayed check follows however many
            // helms turned.
            if (--helmsTurning > 0) return;
            delay_func(
                [this]() {
                    if (!WaitRotateHelm) return;
                    WaitRotateHelm = false;
                    checkFinishSwicthStates();
                },
                0.05f, &board_);
        });
    }
}

// Switches each arrow in the visible rows, but only the first carries a callback, so the barrier
// waits on that one alone.
void BoardTurn::switchArrowBalls() {
    bool first = true;
    for (int r = firstVisibleRow; r < board_.getRowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            auto* arrow = dynamic_cast<ArrowBall*>(board_.ballAt(r, c));
            if (!arrow) continue;
            if (first) {
                first = false;
                WaitSwicthArrow = true;
                arrow->swictArrowState([this]() {
                    WaitSwicthArrow = false;
                    checkFinishSwicthStates();
                });
            } else {
                arrow->swictArrowState(nullptr);
            }
        }
}

// The meeting point of helms, arrows and random colour animations: each calls in or is checked
// here, and the last to end lets the turn pass.
void BoardTurn::checkFinishSwicthStates() {
    if (WaitRotateHelm || WaitSwicthArrow || randomColorAnims > 0) return;
    if (switchDropBalls.empty()) {
        if (scrollCheck()) return;
    } else {
        std::vector<BaseBall*> drops;
        // The swap empties the member before the drops are processed, so these raw pointers are
        // not kept there for a later turn.
        drops.swap(switchDropBalls);
        board_.updateDropBalls(drops);
        board_.onClearBalls2();
    }
    // If the drops started new clears the turn stops here, and onRemoveClearBall resumes it.
    if (board_.isClearBallsFinish()) onSecondClearFinish();
}

// Closes the turn once the board is still. A scroll or a nyan move started here postpones the
// closing, and this method is entered again afterwards, so nothing before those two checks may
// change the turn's state.
void BoardTurn::onSecondClearFinish() {
    if (board_.getLevelEnded()) return;
    if (scrollCheck()) return;
    if (board_.checkAndMoveNyan()) return;
    board_.updateRetain();
    if (turnActive) post("map_parent_position_finish");
    board_.resetClearTipInfoMap();
    GameData* data = GameData::getInstance();
    const int g = GameHub::get()->getRetainTaskBall();
    BoardShooter* shooter = board_.getShooterView();
    if (!board_.decidesLevel(g)) {
        const bool noShots = !shooter || shooter->getRetainCount() < 1;
        if (noShots) {
            // Falls still under way may yet change the outcome, so the end is posted only when
            // none is left; otherwise onRemoveDropBall decides after the last one.
            if (!(shooter && shooter->getWaitInsertEnergy()) && dropCount < 1 &&
                board_.getDropQueue().empty() && board_.isClearBallsFinish())
                post("game_game_over\t");
        } else if (!data->getAlreadyRandom()) {
            // Set before the change starts, so a second entry in the same turn takes the branch
            // below and does not change the colours again.
            data->setAlreadyRandom(true);
            switchRandomColorBalls();
        } else if (nextBallPending || turnActive) {
            // The colours already changed this turn (or a laser shot skipped the change): the
            // next ball is still owed, so the turn cannot stall here.
            onSwitchRandomColorBallsFinish(0.f);
        }
    } else {
        post("game_game_task_finish");
        if (dropCount < 1 && board_.getDropQueue().empty() && board_.isClearBallsFinish() &&
            !data->getIsGameOver())
            post("game_game_over\t");
    }
    // A shot that cleared nothing breaks the combo.
    if (board_.getClearedThisShot() == 0) data->setComboNum(0);
    // Lowered only here because the map message and the next-ball branch above both read it.
    turnActive = false;
    if (GameAnimUI* anims = board_.getGameAnimUI()) anims->resetZorder();
}

void BoardTurn::switchRandomColorBalls() {
    int started = 0;
    for (int r = firstVisibleRow; r < board_.getRowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            BaseBall* b = board_.ballAt(r, c);
            if (isKind(b, BaseBall::KIND_COLOR) && b->getRandState() == 1) {
                if (auto* colour = dynamic_cast<ColorBall*>(b)) colour->playRandomColorAnim();
                ++started;
            }
        }
    // One timer of half a second covers all the colour changes together; with none started the
    // next ball follows at once.
    if (started > 0)
        board_.scheduleOnce([this](float dt) { onSwitchRandomColorBallsFinish(dt); }, 0.5f,
                            "GameBoard::randomColors");
    else
        onSwitchRandomColorBallsFinish(0.f);
}

void BoardTurn::onSwitchRandomColorBallsFinish(float) {
    if (!board_.isClearBallsFinish()) {
        // Clears started meanwhile: the barrier comes back here once they end, owing the ball.
        nextBallPending = true;
        AlreadySwicthBallState = true;
        return;
    }
    postNextBall();
}

void BoardTurn::postNextBall() {
    nextBallPending = false;
    post("shooter_create_next_ball");
    // The shooter is released only after the message that creates its next ball has been posted.
    if (BoardShooter* shooter = board_.getShooterView()) shooter->setOprateState(true);
    if (GameHub::get()->getRetainTaskBall() > 0) post("forbid_oprate_end");
}

// Stricter than counting falls alone: queued drops, random colour animations and running clears
// must all have ended too.
bool BoardTurn::isDropBallsFinish() const {
    return dropCount <= 0 && board_.getDropQueue().empty() && randomColorAnims <= 0 &&
           board_.isClearBallsFinish();
}

void BoardTurn::onChangeBall(const BaseBall& ball) {
    // Stores the cell, not the ball: by the time the list is read the ball may be gone, and the
    // lookup then finds whatever stands there.
    changedCells.push_back(ball.getPos());
}
