// The board's turn: the barrier, the scroll, the end-of-turn switches, the next ball and the level's end.
#include "game/board/BoardLevelEnd.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoardParts.h"
#include "game/board/NyanPath.h"

using namespace board;
using namespace board_detail;

// --- turn end --------------------------------------------------------------------------------------

void GameBoard::onAddClearBall(eng::Ref*) {
    // Overlapping animations each hold the barrier through this one count, so the turn goes on
    // only when the last of them has ended.
    ++WaitClearBallCount;
}

// Each ended clear lowers the count, and the handler returns until isClearBallsFinish() reports
// that none is left. The turn then moves on in a fixed order: scroll, life update, colour waves
// around changed cells, flying sprites, the nyan, and last the switches or the turn's finish. An
// early return leaves the remaining steps to a later call, so a new step that returns here must
// also have something that brings the turn back.
void GameBoard::onRemoveClearBall(eng::Ref*) {
    // An unmatched "sub" is logged and ignored: a count below zero would let a later turn end
    // while its own animations still run.
    if (WaitClearBallCount <= 0) {
        eng::log("GameBoard: a clear ended that never started");
        WaitClearBallCount = 0;
    } else {
        --WaitClearBallCount;
    }
    if (getLevelEnded() || !isClearBallsFinish()) return;
    bool scrolling = false;
    // A scroll posts game_add_clear_ball when it starts and game_sub_clear_ball when it stops, so
    // it holds the barrier like a clear and the steps below wait until the map rests.
    scrollCheck(scrolling);
    if (scrolling) return;
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (BaseBall* b = grid_->at(r, c)) {
                b->updateLife();
                b->setClearState(false);
            }
    bool queued = false;
    // onChangeBall stored cells, so the ball is looked up afresh here and a cell that has since
    // become empty is skipped.
    if (!changedCells.empty()) {
        clearBallsVecCheck();
        for (const _Pos& p : changedCells)
            if (BaseBall* b = getBall(p)) {
                Waves w = getWillClearColorBallsVec(b, 3, false);
                // The waves are tested before they are moved into the queue, because w can't be
                // relied on afterwards. One non-empty result is enough to keep the turn from
                // reaching the switches.
                queued = queued || !w.empty();
                match_->queueColorWaves(std::move(w));
            }
        clearBallsVecCheck();
        // Emptied so that the next fall of the barrier doesn't search the same cells again.
        changedCells.clear();
    }
    if (!waitingSprites.empty()) {
        playFlySpriteAnim();
        return;
    }
    if (queued || checkAndMoveNyan()) return;
    // The flag splits the turn in two. The first time the barrier falls, the helms and arrows
    // switch; once the flag is set, the next fall goes straight to the finish.
    if (AlreadySwicthBallState) {
        onSecondClearFinish();
    } else {
        AlreadySwicthBallState = true;
        startSwicthBallStates();
    }
}

void GameBoard::onAddDropBall(eng::Ref*) {
    // While anything falls or flies into the slot, the side panel (the magnifier) takes no touch.
    if (CheckUI* check = getCheckUI(); dropCount == 0 && check) check->forbidTouch(true);
    // Raised after the test above, so only the step from 0 to 1 locks the panel; the step back to
    // 0 in onRemoveDropBall unlocks it.
    ++dropCount;
}

void GameBoard::onRemoveDropBall(eng::Ref*) {
    if (dropCount <= 0) {
        eng::log("GameBoard: a fall ended that never started");
        dropCount = 0;
    } else {
        --dropCount;
        if (CheckUI* check = getCheckUI(); dropCount == 0 && check) check->forbidTouch(false);
    }
    if (end_->getWinDropStarted()) {
        // The win drop: the bonus follows the last fall.
        if (dropCount < 1 && getDropQueue().empty()) onWinDropBallsFinish();
        // Once the win drop has started, the normal judging below must not run on top of it.
        return;
    }
    // The turn is judged only at rest: no fall counted, nothing queued to fall and no clear
    // running. Otherwise a later fall could still change the result.
    if (getLevelEnded() || dropCount > 0 || !getDropQueue().empty() || !isClearBallsFinish()) return;
    if (propClearPending) {
        // Lowered before the post, so a handler that leads back here doesn't announce the same
        // prop twice.
        propClearPending = false;
        noti()->postNotification("noti_prop_clear_finish");
    }
    const int g = GameHub::get()->getRetainTaskBall();
    // Without a ShooterView_ both values are false, so a missing view doesn't end the level for
    // lack of shots here.
    const bool noShots = ShooterView_ && ShooterView_->getRetainCount() < 1;
    const bool waitingEnergy = ShooterView_ && ShooterView_->getWaitInsertEnergy();
    // Three things end the level: no shots left with no energy insert awaited, no task ball left,
    // or targetType 1 with BallNum equal to LoongNum. If the game is already flagged as over, the
    // wind-up starts directly; for targetType 2 it goes through the nyan's win animation.
    if ((noShots && !waitingEnergy) || g == 0 || (targetType == 1 && BallNum == LoongNum)) {
        if (GameData::getInstance()->getIsGameOver())
            targetType == 2 ? playNyanWinAnim() : windupRetainBalls();
        else
            noti()->postNotification("game_game_over\t");
    } else {
        noti()->postNotification("update_random_color_state");
        noti()->postNotification("game_balls_drop_finish");
    }
    dropsPending = false;
}

void GameBoard::onSubRandomColorAnim(eng::Ref*) {
    // Held at zero, as checkFinishSwicthStates and isDropBallsFinish both wait for this count to
    // run out.
    if (randomColorAnims > 0) --randomColorAnims;
    noti()->postNotification("update_random_color_state");
}

void GameBoard::onUpdateEnergyState(eng::Ref*) {
    refreshEnergyButton();
}

void GameBoard::scrollCheck(bool& started) {
    started = scrollToLatestRows(false);
}

// Returns whether the map is moving, not whether a new target was set: startMoveMap refuses once
// the game is over, and the caller must then carry on itself. With nearIsThere, a target that
// nearly equals the old one counts as reached, so a tiny float difference starts no scroll.
bool GameBoard::scrollToLatestRows(bool nearIsThere) {
    const float t = getLatestMapPositionY();
    if (nearIsThere ? nyan::samePlace(t, mapTargetY) : t == mapTargetY) return false;
    // The direction is taken against the old target, so this must come before mapTargetY is
    // overwritten.
    mapScrollUp = t < mapTargetY;
    mapTargetY = t;
    startMoveMap();
    return mapMoving;
}

// Jumps without a scroll. mapY is set along with the layers because updateMapPosition steps from
// mapY; mapTargetY stays as it was.
void GameBoard::setMapPosition(float y) {
    setRollPositionY(y);
    mapY = y;
    ballParentOrigin = eng::Vec2(0.f, y);
}

void GameBoard::onFirstClearFinish() {
    AlreadySwicthBallState = true;
    startSwicthBallStates();
}

void GameBoard::startSwicthBallStates() {
    firstVisibleRow = 0;
    if (BallParent) {
        const float y =
            BallParent->convertToNodeSpace(eng::Vec2(0.f, eng::Director::getInstance()->getWinSize().height))
                .y;
        // Rows wholly above the screen take no part in the switches. If the screen's top lies
        // kBallRadius plus 2.5 row pitches below the origin, ceil(2.5) gives 3 and rows 0 to 2 are
        // skipped.
        if (y < 0.f) firstVisibleRow = static_cast<int>(std::ceil((std::fabs(y) - kBallRadius) / kRowPitch));
    }
    // The helms go first, so WaitRotateHelm is already up should an arrow's callback run at once.
    // The direct check at the end covers a board where neither kind has anything to wait for.
    rotateHelmBalls();
    switchArrowBalls();
    checkFinishSwicthStates();
}

void GameBoard::rotateHelmBalls() {
    std::vector<HelmBall*> helms;
    for (int r = firstVisibleRow; r < grid_->rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (auto* helm = dynamic_cast<HelmBall*>(grid_->at(r, c))) helms.push_back(helm);
    for (HelmBall* helm : helms) {
        const _Pos centre = helm->getPos();
        // The places around the helm that lie in the grid; a helm at the edge turns its balls
        // through the places it has, so no ball is ever turned out of the grid.
        std::vector<_Pos> places;
        for (int k = 0; k < kCircumCount; ++k) {
            const _Pos p = neighbourCell(centre, k);
            if (inGrid(p)) places.push_back(p);
        }
        // A single place would be its own target, since (0 + 1) % 1 is 0, so there is nothing to
        // turn.
        if (places.size() < 2) continue;
        const bool odd = helm->getBallValue() & 1;
        struct Move {
            // Held weakly because a ball may be gone before the wheel stops; each later use tests
            // for null.
            eng::WeakRef<BaseBall> ball;
            _Pos to;
        };
        std::vector<Move> moves;
        for (size_t i = 0; i < places.size(); ++i) {
            BaseBall* b = getBall(places[i]);
            if (!b) continue;
            // An even value moves each ball to the next place, an odd one to the place before.
            // With six places, even sends 5 to 0 and odd sends 0 to (0 + 6 - 1) % 6 = 5; adding
            // the size first keeps the unsigned index from wrapping.
            const size_t j = odd ? (i + places.size() - 1) % places.size() : (i + 1) % places.size();
            b->stopActionByTag(BaseBall::kVibrateTag);
            b->setPosition(cellCentre(places[i].row, places[i].col));
            b->setOriginPosition(b->getPosition());
            moves.push_back({b, places[j]});
        }
        // A helm with no balls around it must leave before the count is raised, as no animation
        // end would lower it again.
        if (moves.empty()) continue;
        WaitRotateHelm = true;
        ++helmsTurning;
        eng::WeakRef<HelmBall> self(helm);
        // The neighbours ride on the turning wheel, their clouds and knots with them; the end puts
        // each into its new cell.
        const eng::Vec2 hub = cellCentre(centre.row, centre.col);
        auto follow = [this, moves, hub](eng::Node* wheel) {
            const float a = wheel->getRotation() * kPi / 180.f;  // clockwise on screen
            const float c = std::cos(a), s = std::sin(a);
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) {
                    const eng::Vec2 v = b->getOriginPosition() - hub;
                    // Each step turns the offset stored at the start, so rounding doesn't build
                    // up. At 90 degrees c is 0 and s is 1, and a ball at (10, 0) from the hub
                    // comes to (0, -10), right to below.
                    b->setPosition(hub + eng::Vec2(v.x * c + v.y * s, -v.x * s + v.y * c));
                    for (BaseCsbStateRootUI* layer : {static_cast<BaseCsbStateRootUI*>(KnotStateRootUI_),
                                                      static_cast<BaseCsbStateRootUI*>(CloudStateRootUI_)})
                        if (layer) layer->updateHelmRotateState(b);
                }
        };
        helm->playRotateAnim(follow, [this, self, moves, centre]() {
            std::vector<_Pos> to;
            std::vector<BaseBall*> turned;
            for (const Move& m : moves) {
                to.push_back(m.to);
                // A ball that is gone is still pushed, as null, so that both lists keep matching
                // indexes.
                turned.push_back(m.ball);
            }
            for (BaseCsbStateRootUI* layer : {static_cast<BaseCsbStateRootUI*>(KnotStateRootUI_),
                                              static_cast<BaseCsbStateRootUI*>(CloudStateRootUI_)})
                if (layer) layer->syncHelmRotateState(to, turned);
            // The old cells are all emptied before any new one is filled. Done ball by ball, a
            // move would overwrite a neighbour that hasn't left yet. The comparison spares a cell
            // that another ball has taken meanwhile.
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) {
                    const _Pos from = b->getPos();
                    if (getBall(from) == b) setMapBall(from, nullptr, true);
                }
            for (const Move& m : moves) {
                BaseBall* b = m.ball;
                if (!b) continue;
                b->setPos(m.to);
                b->setPosition(cellCentre(m.to.row, m.to.col));
                b->setOriginPosition(b->getPosition());
                setMapBall(m.to, b, false);
                // A turn can carry a ball below the last counted row; with 8 rows, a ball landing
                // in row 8 makes the count 9, so that loops over the grid reach it.
                if (m.to.row >= grid_->rowCount()) grid_->setRowCount(std::min(kMaxRows, m.to.row + 1));
            }
            HelmBall* h = self;
            if (h) bindCircumBalls(h);
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) bindCircumBalls(b);
            if (h && isHeadOverBall(h)) {
                h->playDropBallAnim();
                resetBall(centre, true);
                switchDropBalls.push_back(h);
            }
            // The turn changes which balls touch, so those around the helm are handed on with it;
            // checkFinishSwicthStates passes them to updateDropBalls.
            for (const _Pos& p : getRingPosVec(centre, 2))
                if (BaseBall* b = grid_->at(p.row, p.col)) switchDropBalls.push_back(b);
            // With several helms turning, only the last one to stop lets the switches finish.
            if (--helmsTurning > 0) return;
            delay_func(
                [this]() {
                    if (!WaitRotateHelm) return;
                    WaitRotateHelm = false;
                    checkFinishSwicthStates();
                },
                0.05f, this);
        });
    }
}

void GameBoard::switchArrowBalls() {
    bool first = true;
    for (int r = firstVisibleRow; r < grid_->rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            auto* arrow = dynamic_cast<ArrowBall*>(grid_->at(r, c));
            if (!arrow) continue;
            // Only the first arrow reports back; the others switch alongside it and nobody waits
            // for them.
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

void GameBoard::checkFinishSwicthStates() {
    if (WaitRotateHelm || WaitSwicthArrow || randomColorAnims > 0) return;
    if (switchDropBalls.empty()) {
        bool started = false;
        scrollCheck(started);
        if (started) return;
    } else {
        std::vector<BaseBall*> drops;
        // Swapped into a local list so that the member is already empty if the drops lead back
        // here, and no ball is handled twice.
        drops.swap(switchDropBalls);
        updateDropBalls(drops);
        onClearBalls2();
    }
    // If the drops or clears raised the barrier, its next fall reaches onSecondClearFinish through
    // the flag; otherwise nothing would call it, so it is called here.
    if (isClearBallsFinish()) onSecondClearFinish();
}

bool GameBoard::decidesLevel(int g) const {
    // True when no task ball is left, or when targetType 1 has BallNum equal to LoongNum. With g =
    // 3, targetType 1 and both numbers 5 the level is decided; with g = 3 and targetType 2 it is
    // not.
    return !(g != 0 && !(targetType == 1 && BallNum == LoongNum));
}

// Scroll and nyan are tried again because the switches and drops may have opened room since the
// barrier's own check. Either one starting ends this call, so nothing before them may depend on
// running once per turn.
void GameBoard::onSecondClearFinish() {
    if (getLevelEnded()) return;
    bool started = false;
    scrollCheck(started);
    if (started) return;
    if (checkAndMoveNyan()) return;
    updateRetain();
    if (turnActive) noti()->postNotification("map_parent_position_finish");
    resetClearTipInfoMap();
    GameData* data = GameData::getInstance();
    const int g = GameHub::get()->getRetainTaskBall();
    if (!decidesLevel(g)) {
        const bool noShots = !ShooterView_ || ShooterView_->getRetainCount() < 1;
        if (noShots) {
            // While something still falls, the verdict is left to onRemoveDropBall, which judges
            // again at the last fall.
            if (!(ShooterView_ && ShooterView_->getWaitInsertEnergy()) && dropCount < 1 &&
                getDropQueue().empty() && isClearBallsFinish())
                noti()->postNotification("game_game_over\t");
        } else if (!data->getAlreadyRandom()) {
            // Set before the change starts, so another pass in the same turn takes the branch
            // below instead of changing the colours again.
            data->setAlreadyRandom(true);
            switchRandomColorBalls();
        } else if (nextBallPending || turnActive) {
            // The colours already changed this turn (or a laser shot skipped the change): the
            // next ball is still owed, so the turn cannot stall here.
            onSwitchRandomColorBallsFinish(0.f);
        }
    } else {
        noti()->postNotification("game_game_task_finish");
        if (dropCount < 1 && getDropQueue().empty() && isClearBallsFinish() && !data->getIsGameOver())
            noti()->postNotification("game_game_over\t");
    }
    if (getClearedThisShot() == 0) data->setComboNum(0);
    // Lowered only here, since the branches above still read it to decide whether a ball is owed.
    turnActive = false;
    if (GameAnimUI_) GameAnimUI_->resetZorder();
}

void GameBoard::switchRandomColorBalls() {
    int started = 0;
    for (int r = firstVisibleRow; r < grid_->rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            BaseBall* b = grid_->at(r, c);
            if (isKind(b, BaseBall::KIND_COLOR) && b->getRandState() == 1) {
                if (auto* colour = dynamic_cast<ColorBall*>(b)) colour->playRandomColorAnim();
                ++started;
            }
        }
    // One shared timer stands for all the colour animations; with none started the turn goes on at
    // once.
    if (started > 0)
        scheduleOnce([this](float dt) { onSwitchRandomColorBallsFinish(dt); }, 0.5f,
                     "GameBoard::randomColors");
    else
        onSwitchRandomColorBallsFinish(0.f);
}

void GameBoard::onSwitchRandomColorBallsFinish(float) {
    if (!isClearBallsFinish()) {
        // Clears started meanwhile: the barrier comes back here once they end, owing the ball.
        nextBallPending = true;
        // With the flag up, the barrier's next fall skips the helms and arrows, which have already
        // had their turn.
        AlreadySwicthBallState = true;
        return;
    }
    postNextBall();
}

void GameBoard::postNextBall() {
    nextBallPending = false;
    noti()->postNotification("shooter_create_next_ball");
    if (ShooterView_) ShooterView_->setOprateState(true);
    if (GameHub::get()->getRetainTaskBall() > 0) noti()->postNotification("forbid_oprate_end");
}

void GameBoard::startMoveMap() {
    // A running scroll picks up the new mapTargetY by itself. Starting again would raise the
    // barrier twice for the single lowering in stopMoveMap.
    if (mapMoving) return;
    if (GameData::getInstance()->getIsGameOver()) return;
    noti()->postNotification("game_add_clear_ball");
    mapMoving = true;
    schedule([this](float dt) { updateMapPosition(dt); }, kMapScrollKey);
}

void GameBoard::updateMapPosition(float) {
    // Exact equality is reached because the last step is clamped: with a step of 10, going from 95
    // to 100 gives min(100, 105) = 100.
    if (mapY == mapTargetY) {
        stopMoveMap();
        return;
    }
    if (mapY < mapTargetY)
        mapY = std::min(mapTargetY, mapY + kScrollStep);
    else
        mapY = std::max(mapTargetY, mapY - kScrollStep);
    for (eng::Node* l : scrollLayers) l->setPositionY(mapY);
    ballParentOrigin = eng::Vec2(0.f, mapY);
}

void GameBoard::stopMoveMap() {
    // Both lines must come before the post. It can lead through onRemoveClearBall to a new scroll,
    // which would be refused while mapMoving is set, or be stopped by a later unschedule.
    unschedule(kMapScrollKey);
    mapMoving = false;
    if (!GameData::getInstance()->getIsGameOver()) noti()->postNotification("game_sub_clear_ball");
}

void GameBoard::updateMapRow() {
    bool started = false;
    scrollCheck(started);
}

bool GameBoard::isDropBallsFinish() const {
    return dropCount <= 0 && getDropQueue().empty() && randomColorAnims <= 0 && isClearBallsFinish();
}

void GameBoard::onChangeBall(eng::Ref* object) {
    // The cell is kept, not the pointer, so a ball removed before the barrier falls leaves nothing
    // dangling.
    if (auto* b = dynamic_cast<BaseBall*>(object)) changedCells.push_back(b->getPos());
}
