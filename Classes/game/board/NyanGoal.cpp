// The nyan goal: the spirit that hangs below the balls and, after each turn, flies through the
// empty cells to the highest one it can reach; the rows five below it are squeezed out of the board
// as it flies, and the board scrolls with it. It wins the level when it stands in row 0.
#include "game/board/NyanGoal.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "game/balls/SlabstoneBall.h"
#include "game/balls/SlabstoneSubBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/GameBoard.h"
#include "game/board/NyanPath.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/CardinalSplineToEx.h"

using namespace board;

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
using eng::kPi;
constexpr const char* kSqueezeLightKey = "GameBoard::onWaitSqueezingLightRemoved";

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}
}  // namespace

// Builds the nyan's layer and registers it as a scroll layer, so the nyan's position stays in the
// same space as the rows. A csb node that can't be created leaves its member null, which the other
// methods test for.
void NyanGoal::build(int mapRows) {
    eng::Node* layer = eng::Node::create();
    layer->setCascadeOpacityEnabled(true);
    layer->setCascadeColorEnabled(true);
    board_.addChild(layer, kNyanLayerDepth);
    board_.addScrollLayer(layer);
    nyanLayer_ = layer;

    if (CsbNode* frame = CsbNode::create(kNyanFrameCsb, true)) {
        frame->setPositionY(kNyanFrameY);
        // Added to the board and not to the layer, so the frame stays in place while the map
        // scrolls.
        board_.addChild(frame, 0);
        nyanFrameBg_ = frame->getSubNode("bg");
        squeezeLight_ = frame->getSubNode("fg");
        if (nyanFrameBg_) nyanFrameBg_->setOpacity(0);
        if (squeezeLight_) squeezeLight_->setOpacity(0);
    }
    flySpirit2Node_ = CsbNode::create(kSpirit2Csb, true);
    if (flySpirit2Node_) {
        flySpirit2Node_->play("wait", true);
        flySpirit2Node_->setPositionY(kSpirit2Y);
        layer->addChild(flySpirit2Node_);
    }
    for (const char* cloud : {"particle/anim98_cloud.plist", "particle/anim98_cloud2.plist"})
        if (auto* clouds = eng::ParticleSystemQuad::create(cloud)) {
            // Grouped particles move with their emitter, so the clouds don't trail behind when the
            // layer scrolls.
            clouds->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
            clouds->setPositionY(kCloudY);
            layer->addChild(clouds);
        }
    // One row pitch down for each map row, so 12 rows put the start 12 pitches below the layer's
    // origin. getNyanFlyPath compares against this point to tell that the nyan hasn't left yet.
    nyanStartPos_ = eng::Vec2(0.f, -kRowPitch * static_cast<float>(mapRows));
    nyanNode_ = CsbNode::create(kNyanCsb, true);
    if (nyanNode_) {
        nyanNode_->setScale(0.1f);
        nyanNode_->setVisible(false);
        nyanNode_->setPosition(nyanStartPos_);
        layer->addChild(nyanNode_);
    }
    GameHub::get()->updateRetain(mapRows);
    playNyanWaitAnim();
}

void NyanGoal::show() {
    if (!nyanNode_) return;
    nyanNode_->setScale(0.1f);
    nyanNode_->setVisible(true);
    nyanNode_->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.02f), eng::ScaleTo::create(0.1f, 0.85f)));
    if (nyanFrameBg_) nyanFrameBg_->runAction(eng::FadeIn::create(0.5f));
}

// The search sees the board only through this query and its ball test, so it can be run again
// after each flight with the rows as they then stand.
std::vector<_Pos> NyanGoal::getNyanFlyPath() const {
    nyan::PathQuery q;
    q.nyan = board_.getNyanPos();
    q.rowCount = board_.getRowCount();
    q.atStart = nyanNode_ && nyan::samePlace(nyanNode_->getPosition(), nyanStartPos_);
    q.hasBall = [this](int row, int col) { return board_.existBall(_Pos(row, col)); };
    return nyan::findFlyPath(q);
}

bool NyanGoal::nyanStays() const {
    // Nowhere to go, or one cell at the nyan's own height.
    return nyanPath_.empty() || (nyanPath_.size() == 1 && nyanNode_ &&
                                 nyan::samePlace(cellY(nyanPath_.front().row), nyanNode_->getPositionY()));
}

// True means that something now running will bring the turn back, so the caller must stop; false
// lets the turn go on. Only targetType 2 with a built nyan takes part.
bool NyanGoal::checkAndMoveNyan() {
    if (board_.getTargetType() != 2 || !nyanNode_) return false;
    nyanPath_ = getNyanFlyPath();
    if (nyanStays()) {
        // The scroll's end brings the turn back here; a scroll that could not start must not stall it.
        return board_.scrollToLatestRows(true);
    }
    // The board's nyan cell jumps to the path's end before the flight is drawn, so the next search
    // starts from the destination.
    board_.setNyanPos(nyanPath_.back());
    // Holds both the clear and the drop barrier for the whole flight. Each of the two must be
    // given back once, by the landing or by the branch below that has nothing to fly.
    post("game_add_clear_ball");
    post("game_add_drop_ball");
    stopNyanWaitAnim([this]() {
        if (!nyanStays()) {
            playNyanMoveAnim();
        } else {
            post("game_sub_clear_ball");
            post("game_sub_drop_ball");
        }
    });
    return true;
}

// The landing lowers both barriers before "move_stop" plays, so the turn goes on while the nyan
// settles; the wait animation returns at that animation's "end_finish".
void NyanGoal::playNyanMoveAnim() {
    auto landing = [this]() {
        post("game_sub_clear_ball");
        post("game_sub_drop_ball");
        nyanNode_->play("move_stop", false, [this](const std::string& event) {
            if (event == "end_finish") playNyanWaitAnim();
        });
    };
    // The take-off animation needs at least 8 cells and 4 rows between the ends. Nine cells from
    // row 12 to row 7 qualify; nine cells within two rows don't, and the nyan goes straight to its
    // flying pose.
    const bool longFlight =
        nyanPath_.size() >= 8 && std::abs(nyanPath_.front().row - nyanPath_.back().row) >= 4;
    if (longFlight && nyanNode_->existAnim("move_start")) {
        nyanNode_->play("move_start", false, [this, landing](const std::string& event) {
            if (event == "start_finish") startNyanMove(landing);
        });
        return;
    }
    nyanNode_->gotoFrame(kNyanFlyingFrame);
    startNyanMove(landing);
}

// Flies one leg and then looks for another. Each early exit runs done and a further leg passes it
// on, because done lowers the barriers that checkAndMoveNyan raised; an exit without it would
// stall the turn.
void NyanGoal::startNyanMove(std::function<void()> done) {
    if (nyanPath_.empty() || !nyanNode_) {
        if (done) done();
        return;
    }
    const std::vector<eng::Vec2> points =
        nyan::flightPoints(nyanPath_, nyanNode_->getPosition(),
                           [this](_Pos from, _Pos to) { return board_.isCrossBalls(from, to); });
    // The heading below reads points[1], so a flight needs two points.
    if (points.size() < 2) {
        if (done) done();
        return;
    }
    if (flySpirit2Node_) {
        const float x = points.back().x;
        // Stopped first so that the move from an earlier leg doesn't pull against the new one. The
        // time follows the distance: 150 units at 300 a second take half a second.
        flySpirit2Node_->stopAllActions();
        flySpirit2Node_->runAction(
            eng::MoveTo::create(std::fabs(x - flySpirit2Node_->getPositionX()) / kSpirit2Speed,
                                eng::Vec2(x, flySpirit2Node_->getPositionY())));
    }
    const float a = std::atan2(points[1].y - points[0].y, points[1].x - points[0].x);
    // atan2 measures counter-clockwise from the right, while the node's rotation runs clockwise
    // from upright. Flying right gives 90 degrees; flying down-left gives 90 + 135 = 225, which
    // folds to -135 below, the shorter way round. At 900 degrees a second a turn of 90 takes 0.1
    // seconds.
    float turn = (kPi / 2.f - a) * 180.f / kPi;
    if (turn > 180.f) turn -= 360.f;
    if (turn < -180.f) turn += 360.f;
    CardinalSplineToEx* flight = CardinalSplineToEx::create(
        static_cast<float>(points.size()) * kSecondsPerPoint, points, kSplineTension);
    if (!flight) {
        if (done) done();
        return;
    }
    // Squeezing runs on each step of the flight, so rows leave as the nyan passes and not all at
    // once on landing.
    flight->stepCallback = [this](eng::Node* nyan) { squeezeBelowNyan(nyan); };
    nyanNode_->runAction(eng::Sequence::create(eng::RotateTo::create(std::fabs(turn) / kTurnSpeed, turn),
                                               flight, eng::RotateTo::create(0.1f, 0.f),
                                               eng::CallFunc::create([this, done]() {
                                                   // Rows squeezed on the way may have opened more room: the
                                                   // nyan flies on until it rests.
                                                   nyanPath_ = getNyanFlyPath();
                                                   // done runs only when the new search finds no move,
                                                   // so the barriers stay up across all the legs of one
                                                   // flight.
                                                   if (nyanStays()) {
                                                       if (done) done();
                                                       return;
                                                   }
                                                   board_.setNyanPos(nyanPath_.back());
                                                   startNyanMove(done);
                                               })));
}

void NyanGoal::squeezeBelowNyan(eng::Node* nyan) {
    // The first row to go is the nyan's row plus five, but not less than getFillRowsNyan(). At y =
    // 10 - 6.4 pitches the division gives 6.4, cut to 6, so rows from 11 down leave.
    const float y = nyan->getPositionY();
    const int s =
        std::max(static_cast<int>((y - 10.f) / -kRowPitch) + kSqueezeBelow, board_.getFillRowsNyan());
    bool squeezed = false;
    if (const int rows = board_.getRowCount(); s >= 0 && s < rows) {
        for (int r = s; r < rows && r < kMaxRows; ++r)
            for (int c = 0; c < kMaxCols; ++c) {
                BaseBall* b = board_.ballAt(r, c);
                // Dead balls and those already marked are passed over; the mark also keeps a
                // slab's parts from being added again when the loop reaches them.
                if (!b || b->getLife() < 1 || b->getSqueezeState()) continue;
                squeezed = true;
                BaseBall* main = b;
                // A part stands for its whole stone, so the main ball is looked up. If that finds
                // no slab, the part falls alone as an ordinary ball.
                if (auto* part = dynamic_cast<SlabstoneSubBall*>(b))
                    main = board_.getBall(part->getCenterPos());
                auto* slab = dynamic_cast<SlabstoneBall*>(main);
                if (!slab) {
                    addSqueezeDropBall(b);
                    continue;
                }
                // A slab stone leaves whole: its main ball and every part of it in the grid.
                const std::vector<_Pos> parts = slab->getSubPosOffsetVec();
                // The parts were copied before this call, which can take the main ball out of the
                // grid. They are used directly as cells, and those above row s leave too.
                addSqueezeDropBall(slab);
                for (const _Pos& p : parts)
                    if (inGrid(p))
                        if (BaseBall* piece = board_.ballAt(p.row, p.col); piece && !piece->getSqueezeState())
                            addSqueezeDropBall(piece);
            }
        board_.setRowCount(s);
    }
    if (!squeezeDropBalls_.empty()) {
        // Works on a copy, so the list handed over stays fixed while the drops are handled. The
        // member is cleared afterwards, or the next flight step would drop the same balls again.
        const std::vector<BaseBall*> squeezedNow = squeezeDropBalls_;
        board_.updateDropBalls(squeezedNow);
        // This covers the whole drop queue, not only the balls squeezed in this step.
        for (BaseBall* b : board_.getDropQueue()) b->setLife(0);
        squeezeDropBalls_.clear();
    }
    // One light serves a run of squeezes: rows squeezed while it is on neither restart it nor
    // lengthen its time.
    if (squeezed && !squeezeLightRunning_ && squeezeLight_) {
        squeezeLightRunning_ = true;
        squeezeLight_->runAction(eng::FadeIn::create(0.1f));
        squeezeLightTime_ = kSqueezeLightTime;
        board_.schedule([this](float dt) { onWaitSqueezingLightRemoved(dt); }, 1.f / 60.f, kSqueezeLightKey);
    }
    // The camera follows the nyan down the board (it never moves up here).
    const float d = std::max({kAnchorLineY - y + kRowPitch * kSqueezeBelow,
                              board_.getLoadStartY() - kRowPitch * 3.f, board_.getLowestMapY()});
    // d is the largest of the three values, so the last two are floors that the map isn't taken
    // below, however high the nyan is.
    if (eng::Node* balls = board_.getBallParent(); balls && balls->getPositionY() > d)
        board_.setMapPosition(d);
    // Taking the five rows off again turns the squeeze row back into the nyan's own: 11 gives 6.
    GameHub::get()->updateRetain(s - kSqueezeBelow);
}

void NyanGoal::onWaitSqueezingLightRemoved(float dt) {
    // Tested before the subtraction, so the light stays on for about 12 ticks of 1/60 second and
    // fades on a later one.
    if (squeezeLightTime_ <= 0.f) {
        board_.unschedule(kSqueezeLightKey);
        squeezeLightRunning_ = false;
        if (squeezeLight_) squeezeLight_->runAction(eng::FadeOut::create(0.1f));
        return;
    }
    squeezeLightTime_ -= dt;
}

void NyanGoal::addSqueezeDropBall(BaseBall* ball) {
    if (!ball) return;
    // Marked before either route, so that squeezeBelowNyan doesn't pick the ball up again. A ball
    // that supports a drop clear, unless its getDefState() is 1, goes to the board's power
    // handling; any other joins the drop queue and gives up its cell.
    ball->setSqueezeState(true);
    squeezeDropBalls_.push_back(ball);
    if (ball->getSupportDropClear() && ball->getDefState() != 1) {
        board_.dealDropPowerBall(ball);
        return;
    }
    board_.queueDropBall(ball);
    board_.resetBall(ball->getPos(), true);
}

void NyanGoal::playNyanWaitAnim() {
    if (!nyanNode_) return;
    nyanNode_->play("wait", true);
    eng::Node* root = nyanNode_->getCsbNode();
    // The bob moves the inner csb root and not nyanNode_, whose position is compared with cells
    // and the start. The tag keeps a repeated call from stacking a second bob on the first.
    if (!root || root->getActionByTag(kNyanBobTag)) return;
    auto* bob = eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(0.5f, eng::Vec2(0.f, 5.f)), eng::MoveTo::create(0.5f, eng::Vec2(0.f, 0.f)),
        eng::MoveTo::create(0.5f, eng::Vec2(0.f, -5.f)), eng::MoveTo::create(0.5f, eng::Vec2(0.f, 0.f))));
    bob->setTag(kNyanBobTag);
    root->runAction(bob);
}

// done runs in both cases, at once without a root and otherwise after the 0.1 second return to
// rest. checkAndMoveNyan depends on this, having already raised the barriers.
void NyanGoal::stopNyanWaitAnim(std::function<void()> done) {
    eng::Node* root = nyanNode_ ? nyanNode_->getCsbNode() : nullptr;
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

void NyanGoal::playNyanWinAnim() {
    // Lets the win play once, however often the board asks, so the wind-up isn't started again.
    if (nyanWinPlayed_) return;
    nyanWinPlayed_ = true;
    if (!nyanNode_) {
        board_.windupRetainBalls();
        return;
    }
    if (flySpirit2Node_)
        flySpirit2Node_->runAction(
            eng::MoveTo::create(0.4f, eng::Vec2(0.f, flySpirit2Node_->getPositionY())));
    nyanNode_->stopAllActions();
    nyanNode_->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, eng::Vec2(0.f, -300.f)), eng::CallFunc::create([this]() {
            // Each branch must reach windupRetainBalls, or the won level would stop here. With the
            // animation it starts at the "fly" event, while "win_finish" only hides the nyan.
            if (!nyanNode_->existAnim("win")) {
                board_.windupRetainBalls();
                return;
            }
            nyanNode_->play("win", false, [this](const std::string& event) {
                if (event == "win_finish") {
                    nyanNode_->setVisible(false);
                } else if (event == "fly") {
                    if (flySpirit2Node_) flySpirit2Node_->play("win", false);
                    board_.windupRetainBalls();
                }
            });
        })));
}
