// The nyan goal: the spirit that hangs below the balls and, after each turn, flies through the
// empty cells to the highest one it can reach; the rows five below it are squeezed out of the board
// as it flies, and the board scrolls with it. It wins the level when it stands in row 0.
#include "engine/scene/ParticleSystemQuad.h"
#include "game/board/GameBoardParts.h"
#include "game/board/NyanPath.h"
#include "utils/CardinalSplineToEx.h"

using namespace board;
using namespace board_detail;

namespace {
constexpr const char* kNyanCsb = "res/game/ui/Animation/anim97_FlySpirit_0.csb";
constexpr const char* kSpirit2Csb = "res/game/ui/Animation/anim98_FlySpirit2.csb";
constexpr const char* kNyanFrameCsb = "res/game/ui/NyanFrame.csb";
constexpr int kNyanLayerDepth = 1000005;
constexpr float kNyanFrameY = 667.7499f;
constexpr float kSpirit2Y = 102.5f;
constexpr float kCloudY = 32.5f;
constexpr int kNyanBobTag = 4401;
constexpr int kNyanFlyingFrame = 341;   // the flying pose of the nyan's timeline
constexpr float kSpirit2Speed = 300.f;  // units a second the second spirit follows sideways
constexpr float kTurnSpeed = 900.f;     // degrees a second the nyan turns before it flies
constexpr float kSecondsPerPoint = 0.1f;
constexpr float kSplineTension = 0.2f;
constexpr int kSqueezeBelow = 5;  // rows below the nyan that are squeezed out as it flies
constexpr float kSqueezeLightTime = 0.2f;
constexpr const char* kSqueezeLightKey = "GameBoard::onWaitSqueezingLightRemoved";
}  // namespace

// Builds the scene of the goal once the map is known, since the start position depends on the
// number of rows. The nyan stays invisible until showNyan, and a layout that fails to load leaves
// its pointer null, which the other methods check.
void GameBoard::initNyan() {
    nyanLayer = eng::Node::create();
    // Opacity and colour set on the layer also reach the nyan, the second spirit and the clouds.
    nyanLayer->setCascadeOpacityEnabled(true);
    nyanLayer->setCascadeColorEnabled(true);
    addChild(nyanLayer, kNyanLayerDepth);
    scrollLayers.push_back(nyanLayer);

    if (CsbNode* frame = CsbNode::create(kNyanFrameCsb, true)) {
        frame->setPositionY(kNyanFrameY);
        // The frame hangs on the board itself and not on nyanLayer, so it is not a part of the
        // scrolling layer.
        addChild(frame, 0);
        nyanFrameBg = frame->getSubNode("bg");
        squeezeLight = frame->getSubNode("fg");
        // Both parts start transparent: showNyan fades in the background, squeezeBelowNyan the
        // light.
        if (nyanFrameBg) nyanFrameBg->setOpacity(0);
        if (squeezeLight) squeezeLight->setOpacity(0);
    }
    flySpirit2Node = CsbNode::create(kSpirit2Csb, true);
    if (flySpirit2Node) {
        flySpirit2Node->play("wait", true);
        flySpirit2Node->setPositionY(kSpirit2Y);
        nyanLayer->addChild(flySpirit2Node);
    }
    for (const char* cloud : {"particle/anim98_cloud.plist", "particle/anim98_cloud2.plist"})
        if (auto* clouds = eng::ParticleSystemQuad::create(cloud)) {
            clouds->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
            clouds->setPositionY(kCloudY);
            nyanLayer->addChild(clouds);
        }
    const int rows = static_cast<int>(MapsVec.size());
    // One row below the last one: with 12 rows, numbered 0 to 11, the nyan starts at 12 row
    // pitches below zero.
    nyanStartPos = eng::Vec2(0.f, -kRowPitch * static_cast<float>(rows));
    nyanNode = CsbNode::create(kNyanCsb, true);
    if (nyanNode) {
        nyanNode->setScale(0.1f);
        nyanNode->setVisible(false);
        nyanNode->setPosition(nyanStartPos);
        nyanLayer->addChild(nyanNode);
    }
    GameMgr::getInstance()->updateRetain(rows);
    playNyanWaitAnim();
}

// Pops up slightly past full size and settles at 0.85, the scale it keeps for play.
void GameBoard::showNyan() {
    if (!nyanNode) return;
    nyanNode->setScale(0.1f);
    nyanNode->setVisible(true);
    nyanNode->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.02f), eng::ScaleTo::create(0.1f, 0.85f)));
    if (nyanFrameBg) nyanFrameBg->runAction(eng::FadeIn::create(0.5f));
}

std::vector<_Pos> GameBoard::getNyanFlyPath() {
    nyan::PathQuery q;
    q.nyan = NyanPos;
    q.rowCount = rowCount;
    // Decided by the node's position, not by NyanPos, so the search can tell a nyan that has not
    // yet left its place below the balls.
    q.atStart = nyanNode && nyan::samePlace(nyanNode->getPosition(), nyanStartPos);
    q.hasBall = [this](int row, int col) { return existBall(_Pos(row, col)); };
    return nyan::findFlyPath(q);
}

// Judges the stored nyanPath, so getNyanFlyPath has to refresh that first. A single cell at
// another height still counts as a flight.
bool GameBoard::nyanStays() const {
    // Nowhere to go, or one cell at the nyan's own height.
    return nyanPath.empty() || (nyanPath.size() == 1 && nyanNode &&
                                nyan::samePlace(cellY(nyanPath.front().row), nyanNode->getPositionY()));
}

// True means the turn has to wait for a scroll or a flight; false lets it go on. A flight takes
// precedence, and the scroll is tried only when the nyan stays.
bool GameBoard::checkAndMoveNyan() {
    if (targetType != 2 || !nyanNode) return false;
    nyanPath = getNyanFlyPath();
    if (nyanStays()) {
        const float t = getLatestMapPositionY();
        if (nyan::samePlace(t, mapTargetY)) return false;
        // The direction must be read before mapTargetY is overwritten: going from 100 to 60 sets
        // mapScrollUp.
        mapScrollUp = t < mapTargetY;
        mapTargetY = t;
        startMoveMap();
        // The scroll's end brings the turn back here; a scroll that could not start must not stall it.
        return mapMoving;
    }
    // The nyan counts as being at its destination before the animation starts, and the next search
    // begins from there.
    NyanPos = nyanPath.back();
    // Both counts are raised for the whole flight. They are lowered again either by the landing in
    // playNyanMoveAnim or, if no flight follows, in the branch below.
    noti()->postNotification("game_add_clear_ball");
    noti()->postNotification("game_add_drop_ball");
    stopNyanWaitAnim([this]() {
        if (!nyanStays()) {
            playNyanMoveAnim();
        } else {
            noti()->postNotification("game_sub_clear_ball");
            noti()->postNotification("game_sub_drop_ball");
        }
    });
    return true;
}

void GameBoard::playNyanMoveAnim() {
    // The one place that gives back the two counts after a flight. startNyanMove therefore has to
    // call it on each exit, including those where nothing moves.
    auto landing = [this]() {
        noti()->postNotification("game_sub_clear_ball");
        noti()->postNotification("game_sub_drop_ball");
        nyanNode->play("move_stop", false, [this](const std::string& event) {
            if (event == "end_finish") playNyanWaitAnim();
        });
    };
    // Both conditions must hold: eight cells or more, and at least four rows between first and
    // last. Eight cells from row 12 to row 9 span just three rows and count as short.
    const bool longFlight = nyanPath.size() >= 8 && std::abs(nyanPath.front().row - nyanPath.back().row) >= 4;
    if (longFlight && nyanNode->existAnim("move_start")) {
        nyanNode->play("move_start", false, [this, landing](const std::string& event) {
            if (event == "start_finish") startNyanMove(landing);
        });
        return;
    }
    // A short flight skips the take-off animation and goes straight to the flying pose.
    nyanNode->gotoFrame(kNyanFlyingFrame);
    startNyanMove(landing);
}

// Flies one leg and then searches again, calling itself until the nyan rests. done is passed along
// from leg to leg and runs once, at the end.
void GameBoard::startNyanMove(std::function<void()> done) {
    if (nyanPath.empty() || !nyanNode) {
        if (done) done();
        return;
    }
    const std::vector<eng::Vec2> points = nyan::flightPoints(
        nyanPath, nyanNode->getPosition(), [this](_Pos from, _Pos to) { return isCrossBalls(from, to); });
    // The heading below needs a second point, so a single one ends the flight here.
    if (points.size() < 2) {
        if (done) done();
        return;
    }
    if (flySpirit2Node) {
        const float x = points.back().x;
        // An earlier sideways move may still be running and would pull against the new one. At 300
        // units a second, 600 units take two seconds.
        flySpirit2Node->stopAllActions();
        flySpirit2Node->runAction(
            eng::MoveTo::create(std::fabs(x - flySpirit2Node->getPositionX()) / kSpirit2Speed,
                                eng::Vec2(x, flySpirit2Node->getPositionY())));
    }
    const float a = std::atan2(points[1].y - points[0].y, points[1].x - points[0].x);
    // Turns the mathematical angle, counted from the right, into a clockwise rotation from
    // upright: straight up gives 0, right 90, left -90. Down and to the left (-135 degrees) gives
    // 225, which the wrap turns into -135, the shorter way round.
    float turn = (kPi / 2.f - a) * 180.f / kPi;
    if (turn > 180.f) turn -= 360.f;
    if (turn < -180.f) turn += 360.f;
    // The time follows the number of points, not the distance: ten points take one second.
    CardinalSplineToEx* flight = CardinalSplineToEx::create(
        static_cast<float>(points.size()) * kSecondsPerPoint, points, kSplineTension);
    if (!flight) {
        if (done) done();
        return;
    }
    // Called as the flight advances, so rows are squeezed and the board scrolls during the flight,
    // not after it.
    flight->stepCallback = [this](eng::Node* nyan) { squeezeBelowNyan(nyan); };
    nyanNode->runAction(eng::Sequence::create(eng::RotateTo::create(std::fabs(turn) / kTurnSpeed, turn),
                                              flight, eng::RotateTo::create(0.1f, 0.f),
                                              eng::CallFunc::create([this, done]() {
                                                  // Rows squeezed on the way may have opened more room: the
                                                  // nyan flies on until it rests.
                                                  nyanPath = getNyanFlyPath();
                                                  if (nyanStays()) {
                                                      if (done) done();
                                                      return;
                                                  }
                                                  // Updated before the next leg, because the search at
                                                  // its end starts from NyanPos.
                                                  NyanPos = nyanPath.back();
                                                  startNyanMove(done);
                                              })));
}

void GameBoard::squeezeBelowNyan(eng::Node* nyan) {
    const float y = nyan->getPositionY();
    // First row to be squeezed out. At exactly 7 pitches below zero the division gives a little
    // over 7, thanks to the 10, so truncation cannot drop it to 6; plus 5, rows from 12 on go.
    // fillRowsNyan sets the lowest value allowed.
    const int s = std::max(static_cast<int>((y - 10.f) / -kRowPitch) + kSqueezeBelow, fills.fillRowsNyan);
    bool squeezed = false;
    if (s >= 0 && s < rowCount) {
        for (int r = s; r < rowCount && r < kMaxRows; ++r)
            for (int c = 0; c < kMaxCols; ++c) {
                BaseBall* b = ballGrid[r][c];
                // Balls already marked are passed over, so a piece that left with its slab is not
                // queued again when the scan reaches its cell.
                if (!b || b->getLife() < 1 || b->getSqueezeState()) continue;
                squeezed = true;
                BaseBall* main = b;
                // A part stands for its whole slab, so the main ball is looked up. If none is
                // found, the cast below gives null and the part drops alone.
                if (auto* part = dynamic_cast<SlabstoneSubBall*>(b)) main = getBall(part->getCenterPos());
                auto* slab = dynamic_cast<SlabstoneBall*>(main);
                if (!slab) {
                    addSqueezeDropBall(b);
                    continue;
                }
                // A slab stone leaves whole: its main ball and every part of it in the grid.
                const std::vector<_Pos> parts = slab->getSubPosOffsetVec();
                // The offsets were copied beforehand, because this call can already reset the
                // slab's cell.
                addSqueezeDropBall(slab);
                for (const _Pos& p : parts)
                    if (inGrid(p))
                        if (BaseBall* piece = ballGrid[p.row][p.col]; piece && !piece->getSqueezeState())
                            addSqueezeDropBall(piece);
            }
        // The board now ends above the squeezed rows, so the next step of the flight does no work
        // until the nyan has climbed another row.
        rowCount = s;
    }
    if (!squeezeDropBalls.empty()) {
        // Passed on as a copy, so the list may change while the drops are worked out.
        const std::vector<BaseBall*> squeezedNow = squeezeDropBalls;
        updateDropBalls(squeezedNow);
        // With no life left these balls are ignored by later scans of the grid.
        for (BaseBall* b : dropQueue) b->setLife(0);
        squeezeDropBalls.clear();
    }
    // A running light is not started again; rows squeezed meanwhile share it.
    if (squeezed && !squeezeLightRunning && squeezeLight) {
        squeezeLightRunning = true;
        squeezeLight->runAction(eng::FadeIn::create(0.1f));
        squeezeLightTime = kSqueezeLightTime;
        schedule([this](float dt) { onWaitSqueezingLightRemoved(dt); }, 1.f / 60.f, kSqueezeLightKey);
    }
    // The camera follows the nyan down the board (it never moves up here).
    const float d = std::max(
        {kAnchorLineY - y + kRowPitch * kSqueezeBelow, fills.loadStartY - kRowPitch * 3.f, lowestMapY});
    // The largest of the three values wins, so following the nyan stops at the two lower limits.
    // mapY and ballParentOrigin are set along with the layer to keep them in step.
    if (BallParent && BallParent->getPositionY() > d) {
        setRollPositionY(d);
        mapY = d;
        ballParentOrigin = eng::Vec2(0.f, d);
    }
    // Taking the 5 off again gives the nyan's own row: 12 becomes 7, the rows still above it.
    GameMgr::getInstance()->updateRetain(s - kSqueezeBelow);
}

// The time is tested before it is reduced, so the fade-out starts on the call after it has run
// out. Clearing the flag lets the next squeeze light up again.
void GameBoard::onWaitSqueezingLightRemoved(float dt) {
    if (squeezeLightTime <= 0.f) {
        unschedule(kSqueezeLightKey);
        squeezeLightRunning = false;
        if (squeezeLight) squeezeLight->runAction(eng::FadeOut::create(0.1f));
        return;
    }
    squeezeLightTime -= dt;
}

// Splits squeezed balls in two: those with an effect on dropping go through dealDropPowerBall into
// powerWaves, the rest into dropQueue. The squeeze mark is set first because dealDropPowerBall
// reads it.
void GameBoard::addSqueezeDropBall(BaseBall* ball) {
    if (!ball) return;
    ball->setSqueezeState(true);
    squeezeDropBalls.push_back(ball);
    if (ball->getSupportDropClear() && ball->getDefState() != 1) {
        dealDropPowerBall(ball);
        return;
    }
    // The search keeps a ball from being queued and retained twice, which would need two releases.
    if (std::find(dropQueue.begin(), dropQueue.end(), ball) == dropQueue.end()) {
        ball->retain();  // held until its fall starts in the next clear step
        dropQueue.push_back(ball);
    }
    resetBall(ball->getPos(), true);
}

void GameBoard::dealDropPowerBall(BaseBall* ball) {
    if (!ball) return;
    ball->setSeckillState(true);
    Waves waves = getWillClearPowerBallsVec(ball, false);
    // The mark spreads to the balls the power ball will take with it, so squeezeBelowNyan does not
    // queue them a second time.
    if (ball->getSqueezeState())
        for (Wave& w : waves)
            for (BaseBall* b : w)
                if (b) b->setSqueezeState(true);
    mergeWaves(powerWaves, std::move(waves));
}

void GameBoard::playNyanWaitAnim() {
    if (!nyanNode) return;
    nyanNode->play("wait", true);
    eng::Node* root = nyanNode->getCsbNode();
    // The bob runs on the inner node, so it adds to a flight of nyanNode instead of disturbing it.
    // The tag check prevents a second bob when the wait starts again; one cycle lasts two seconds.
    if (!root || root->getActionByTag(kNyanBobTag)) return;
    auto* bob = eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(0.5f, eng::Vec2(0.f, 5.f)), eng::MoveTo::create(0.5f, eng::Vec2(0.f, 0.f)),
        eng::MoveTo::create(0.5f, eng::Vec2(0.f, -5.f)), eng::MoveTo::create(0.5f, eng::Vec2(0.f, 0.f))));
    bob->setTag(kNyanBobTag);
    root->runAction(bob);
}

// Brings the inner node back to its centre in 0.1 seconds before done runs; otherwise the nyan
// would fly with up to 5 units of leftover offset.
void GameBoard::stopNyanWaitAnim(std::function<void()> done) {
    eng::Node* root = nyanNode ? nyanNode->getCsbNode() : nullptr;
    if (!root) {
        if (done) done();
        return;
    }
    root->stopActionByTag(kNyanBobTag);
    root->runAction(
        eng::Sequence::create(eng::MoveTo::create(0.1f, eng::Vec2(0.f, 0.f)), eng::CallFunc::create([done]() {
                                  if (done) done();
                              })));
}

// Plays once. Without a node or a win animation the wind-up of the remaining balls starts
// directly, so the level can still end.
void GameBoard::playNyanWinAnim() {
    if (nyanWinPlayed) return;
    nyanWinPlayed = true;
    if (!nyanNode) {
        windupRetainBalls();
        return;
    }
    if (flySpirit2Node)
        flySpirit2Node->runAction(eng::MoveTo::create(0.4f, eng::Vec2(0.f, flySpirit2Node->getPositionY())));
    // A flight or turn still running would fight the move to the middle.
    nyanNode->stopAllActions();
    nyanNode->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, eng::Vec2(0.f, -300.f)), eng::CallFunc::create([this]() {
            if (!nyanNode->existAnim("win")) {
                windupRetainBalls();
                return;
            }
            // The wind-up starts at the fly event, while the animation is still running;
            // win_finish merely hides the nyan.
            nyanNode->play("win", false, [this](const std::string& event) {
                if (event == "win_finish") {
                    nyanNode->setVisible(false);
                } else if (event == "fly") {
                    if (flySpirit2Node) flySpirit2Node->play("win", false);
                    windupRetainBalls();
                }
            });
        })));
}
