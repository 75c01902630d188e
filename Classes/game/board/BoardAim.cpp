// The board's aim: the prediction of a shot, its landing tip and the clear-range preview.
#include "game/board/BoardAim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/ui/Text.h"
#include "game/balls/BaseBall.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayViews.h"
#include "game/board/TipBall.h"
#include "game/board/TipBallsRootUI.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

using namespace board;

namespace {
// The ball the shooter would fire now, or null.
BaseBall* waitingBall(const GameBoard& board) {
    BoardShooter* shooter = board.getShooterView();
    return shooter ? shooter->getWaitShootingBall() : nullptr;
}
}  // namespace

// The ball's position is relative to its own parent, so it goes through world space into the ball
// layer, where the cell centres are measured. Without a ball or a layer the result is the middle
// of the board at shooter height, corrected by the map's scroll.
eng::Vec2 BoardAim::getShotOrigin() const {
    BaseBall* ball = waitingBall(board_);
    eng::Node* ballLayer = board_.getBallParent();
    if (!ball || !ballLayer) return eng::Vec2(0.f, GameBoard::kShooterY - board_.getMapY());
    const eng::Vec2 world =
        ball->getParent() ? ball->getParent()->convertToWorldSpace(ball->getPosition()) : ball->getPosition();
    return ballLayer->convertToNodeSpace(world);
}

// Entry point for each change of aim. The results of the last aim are wiped before any check, so
// an early return leaves no landing tip and no air balls behind.
void BoardAim::updateLaserLineRedian(float angle) {
    aimAngle = angle;
    airBallsOnPath.clear();
    airBallDistances.clear();
    if (TipBall_) TipBall_->setVisible(false);
    ExistTipBall = false;
    lastAim = AimResult();
    if (!angleAimable(angle)) return;
    BaseBall* ball = waitingBall(board_);
    aimBall = ball;
    eng::Node* ballLayer = board_.getBallParent();
    if (!ball || !ballLayer) return;
    const eng::Vec2 origin = getShotOrigin();
    // checkImpact takes its origin height from this field, so it has to be set before that call.
    aimOriginY = origin.y;
    if (ball->getKindType() == BaseBall::KIND_PROP_BOMB) {
        // The bomb goes where the finger points, 130 beyond the touch along the aim.
        const eng::Vec2 dir(std::cos(angle), std::sin(angle));
        BoardShooter* shooter = board_.getShooterView();
        eng::Vec2 p = shooter->getTouchWp() + dir * 130.f;
        const float t = std::tan(angle);
        // Moves the point along the aim line to a given height. With a slope of 1, going from y
        // 500 to 400 moves x back by 100. On a nearly level line x stays put, since dividing by
        // the tiny slope would throw it far away.
        auto slideToY = [&](float y) {
            if (std::fabs(t) >= 0.001f) p.x += (y - p.y) / t;
            p.y = y;
        };
        // Up to here the point is in window coordinates, so the top limit must be applied before
        // the conversion to the ball layer.
        const float winTop = eng::Director::getInstance()->getWinSize().height - kBallRadius;
        if (p.y > winTop) slideToY(winTop);
        p = ballLayer->convertToNodeSpace(p);
        if (p.y > 0.f) slideToY(0.f);
        // The sides stop just inside the walls at 325, and y follows the slope: x 344 with slope 2
        // becomes 324, and y drops by 40.
        if (p.x > 324.f || p.x < -324.f) {
            const float x = p.x > 0.f ? 324.f : -324.f;
            p.y += (x - p.x) * t;
            p.x = x;
        }
        const _Pos cell = cellAtPoint(p);
        if (cell.row >= 0) {
            placeLandingTip(cell);
            // One radius shorter than the way to the cell's centre, so the aim line ends at the
            // edge of the tip ball.
            aimDistance = (cellCentre(cell.row, cell.col) - origin).length() - kBallRadius;
            GameHub::get()->updateLaserLineLength(aimDistance);
            showClearRangeTipBalls();
            // The preview withdraws the tip when no ball lies next to the cell. Control then falls
            // through: the line runs to the pointed spot and the shooter is told not to fire.
            if (ExistTipBall) return;
        }
        GameHub::get()->updateLaserLineLength((p - origin).length() - kBallRadius);
        shooter->setNotShooter(true);
        return;
    }
    contactBall = nullptr;
    const bool found = checkImpact(angle, 0.f);
    if (!found) clearClearRangeTipBalls();
    // Must follow checkImpact, so that -1 replaces the length applyAim may have just sent.
    if (ball->getKindType() == BaseBall::KIND_PROP_LASER) GameHub::get()->updateLaserLineLength(-1.f);
}

// Gathers the input for predictAim and passes its result to applyAim; true means the shot lands in
// a cell. The ball layer must exist, which updateLaserLineRedian has checked before calling.
bool BoardAim::checkImpact(float angle, float originX) {
    eng::logDebug("GameBoard::checkImpact(%.2f, %.2f)", angle, originX);
    BaseBall* ball = waitingBall(board_);
    if (!ball) return false;
    const BoardGrid& grid = board_.grid();
    AimInput in;
    in.angle = angle;
    in.shotKind = ball->getKindType();
    in.origin = eng::Vec2(originX, aimOriginY);
    in.recordAir = recordAirBalls;
    // The window's top edge in ball layer coordinates; it changes as the layer scrolls, so it is
    // worked out for each prediction.
    in.windowTopY =
        board_.getBallParent()
            ->convertToNodeSpace(eng::Vec2(0.f, eng::Director::getInstance()->getWinSize().height))
            .y;
    const AimResult r = predictAim(grid, in);
    applyAim(r);
    return r.landed;
}

void BoardAim::applyAim(const AimResult& r) {
    lastAim = r;
    // The balls and their distances are parallel lists, so a cell without a ball is skipped in
    // both. They are appended to, and only updateLaserLineRedian empties them.
    for (const auto& [cell, d] : r.air) {
        BaseBall* air = board_.getBall(cell);
        if (!air) continue;
        airBallsOnPath.push_back(air);
        airBallDistances.push_back(d);
    }
    aimBounced = r.bounced;
    if (r.lengthSent) {
        aimDistance = r.distance;
        GameHub::get()->updateLaserLineLength(r.distance);
    }
    contactBall = board_.getBall(r.contact);
    if (!r.landed) {
        if (r.lengthSent && r.distance < 0.f) clearClearRangeTipBalls();
        return;
    }
    placeLandingTip(r.landing);
    // The tip is placed even when it is not to be seen, because the lightning and clear-colour
    // previews read their cell from it without asking whether it is visible.
    if (TipBall_ && !r.tipShown) TipBall_->setVisible(false);
    if (r.laserPreview)
        showLaserClearRangeTipBalls();
    else
        showClearRangeTipBalls();
}

// Answers from the last prediction, so it follows the latest aim. A ball that is not a plain
// colour, or a shot that does not land, gives an empty list.
std::vector<_Pos> BoardAim::previewClears() const {
    if (!lastAim.landed || !aimBall || aimBall->getKindType() != BaseBall::KIND_COLOR) return {};
    const BoardGrid& grid = board_.grid();
    return sameColourGroup(grid, lastAim.landing, aimBall->getBallValue(), 3);
}

std::vector<_Pos> BoardAim::previewDrops(const std::vector<_Pos>& cleared) const {
    if (cleared.empty()) return {};
    const BoardGrid& grid = board_.grid();
    return looseCells(grid, cleared);
}

float BoardAim::getShooterDistance(float angle, const eng::Vec2& rel) const {
    return shooterDistance(angle, rel);
}

std::vector<int> BoardAim::getContactAreaId(float angle, const eng::Vec2& rel) const {
    return contactAreaId(angle, rel);
}

// One tip ball is made on first use and then restyled for each aim to match the waiting ball.
// ExistTipBall becomes true even while tips are switched off, which lets setTipBallVisible bring
// the tip back later.
TipBall* BoardAim::createTipBall(int row, int col) {
    BaseBall* shot = waitingBall(board_);
    eng::Node* ballLayer = board_.getBallParent();
    if (!shot || !ballLayer) return nullptr;
    if (!TipBall_) {
        TipBall_ = TipBall::create(0);
        if (!TipBall_) return nullptr;
        ballLayer->addChild(TipBall_);
    }
    TipBall_->setKindType(shot->getKindType());
    TipBall_->setBallValue(shot->getBallValue());
    TipBall_->setPos(row, col);
    TipBall_->setPosition(cellCentre(row, col));
    TipBall_->setVisible(TipBallVisible);
    ExistTipBall = true;
    return TipBall_;
}

TipBall* BoardAim::createTipBall(int row, int col, const std::vector<int>& dirs) {
    const BoardGrid& grid = board_.grid();
    const _Pos cell = landingFromDirections(grid, row, col, dirs);
    // A negative row means that no landing cell was found from these directions.
    if (cell.row < 0) {
        ExistTipBall = false;
        return nullptr;
    }
    return createTipBall(cell.row, cell.col);
}

void BoardAim::placeLandingTip(_Pos cell) {
    createTipBall(cell.row, cell.col);
}

void BoardAim::setTipBallVisible(bool visible) {
    if (visible == TipBallVisible) return;
    TipBallVisible = visible;
    if (TipBall_ && ExistTipBall) TipBall_->setVisible(visible);
}

void BoardAim::setClearTipState(const _Pos& pos, bool state) {
    // The marks are a fixed array, so a cell outside it is logged and dropped before it can be
    // written.
    if (pos.row < 0 || pos.row >= kMaxRows || pos.col < 0 || pos.col > 10) {
        eng::log("GameBoard::setClearTipState Error pos[%d][%d]", pos.row, pos.col);
        return;
    }
    clearTipMarks[pos.row][pos.col] = state ? 1 : 0;
}

// Turns the marks into tips. Unmarked cells are set to -1, so the previous preview disappears in
// the same pass, and each mark is reset once read, ready for the next aim.
void BoardAim::markAndShowPreview(int tipType, bool rangeFrameAtLanding) {
    TipBallsRootUI* tips = board_.getTipBallsRootUI();
    if (!tips) return;
    const _Pos landing = TipBall_ ? TipBall_->getPos() : _Pos();
    // Goes past the filled rows, as a shot can land below them: with 20 rows, numbered 0 to 19, it
    // also covers 20 and 21, within the array's limit.
    const int last = std::min(board_.grid().rowCount() + 1, kMaxRows - 1);
    for (int r = 0; r <= last; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            if (clearTipMarks[r][c]) {
                tips->setTipType(r, c, tipType, rangeFrameAtLanding && landing == _Pos(r, c));
                clearTipMarks[r][c] = 0;
            } else {
                tips->setTipType(r, c, -1, false);
            }
        }
}

// Marks the cells the waiting ball would affect, by kind. Every case ends in markAndShowPreview,
// so one that breaks early with type -1 and no marks wipes the old preview.
void BoardAim::showClearRangeTipBalls() {
    if (!TipBall_ || !board_.getTipBallsRootUI()) return;
    const int kind = TipBall_->getKindType();
    const bool shown = ExistTipBall && TipBall_->isVisible();
    const _Pos at = TipBall_->getPos();
    int tipType = -1;
    bool frame = false;
    switch (kind) {
        case BaseBall::KIND_COLOR:
            if (!shown) break;
            tipType = 1;
            {
                const auto waves = board_.getSameColorBallPosVec(TipBall_, 3);
                for (size_t i = 1; i < waves.size(); ++i)
                    for (const _Pos& p : waves[i]) {
                        BaseBall* b = board_.getBall(p);
                        // A ball with a cloud state other than 0 is left out of the preview even
                        // when it belongs to the group.
                        if (!b || b->getCloudState() == 0) setClearTipState(p, true);
                    }
            }
            break;
        case BaseBall::KIND_ENERGY:
            if (!shown) break;
            tipType = 2;
            setClearTipState(at, true);
            for (int radius = 1; radius <= 2; ++radius)
                for (const _Pos& p : ringCells(at, radius))
                    if (inGrid(p)) setClearTipState(p, true);
            break;
        case BaseBall::KIND_PROP_BOMB: {
            if (!shown) break;
            bool any = false;
            for (const _Pos& p : board_.getRingPosVec(at, 1)) any = any || board_.grid().at(p.row, p.col);
            // A bomb needs at least one ball beside its cell. Clearing ExistTipBall is how
            // updateLaserLineRedian learns that this spot is refused.
            if (!any) {
                TipBall_->setVisible(false);
                ExistTipBall = false;
                break;
            }
            tipType = 3;
            frame = true;
            setClearTipState(at, true);
            for (const _Pos& p : board_.getRingPosVec(at, 1)) setClearTipState(p, true);
            break;
        }
        case BaseBall::KIND_PROP_LIGHTNING:
            tipType = 4;
            // The whole row is marked, empty cells included.
            for (int c = 0; c < rowWidth(at.row); ++c) setClearTipState(_Pos(at.row, c), true);
            break;
        case BaseBall::KIND_PROP_CLEAR_COLOR: {
            // For this kind the landing cell is that of the ball hit, so a colour ball must be
            // there to name the colour.
            BaseBall* touched = board_.getBall(at);
            if (!isKind(touched, BaseBall::KIND_COLOR) || touched->getDefState() == 1) break;
            tipType = 4;
            const int v = touched->getBallValue();
            for (int r = 0; r < board_.grid().rowCount(); ++r)
                for (int c = 0; c < kMaxCols; ++c) {
                    BaseBall* b = board_.grid().at(r, c);
                    // Either value may match: for colour 3, a ball of value 5 with colour state 3
                    // is marked too. Balls in def state 1 are passed over.
                    if (isKind(b, BaseBall::KIND_COLOR) && b->getDefState() != 1 &&
                        (b->getBallValue() == v || b->getColorState() == v))
                        setClearTipState(_Pos(r, c), true);
                }
            break;
        }
        default:
            break;
    }
    markAndShowPreview(tipType, frame);
}

void BoardAim::showLaserClearRangeTipBalls() {
    if (!board_.getTipBallsRootUI()) return;
    // Starts from empty marks, so only the laser's own cells are shown. The path comes from the
    // stored aimAngle, not from the landing tip.
    std::memset(clearTipMarks, 0, sizeof clearTipMarks);
    for (const _Pos& p : board_.getLaserPosVec(aimAngle))
        if (board_.grid().at(p.row, p.col)) setClearTipState(p, true);
    markAndShowPreview(3, false);
}

void BoardAim::clearClearRangeTipBalls() {
    std::memset(clearTipMarks, 0, sizeof clearTipMarks);
    if (TipBallsRootUI* tips = board_.getTipBallsRootUI()) tips->clearAll();
}

void BoardAim::resetClearTipInfoMap() {
    if (TipBall_) TipBall_->setVisible(false);
    ExistTipBall = false;
    clearClearRangeTipBalls();
}

// Hides the landing tip only; the clear-range tips stay, unlike in resetClearTipInfoMap.
void BoardAim::closeTipBall() {
    if (TipBall_) TipBall_->setVisible(false);
    ExistTipBall = false;
}

// Tells whether some ball other than the two ends lies closer than 37.5 to the straight line
// between the cells. Each row between them is searched over a limited span of columns, and the
// distance test decides.
bool BoardAim::isCrossBalls(_Pos from, _Pos to) const {
    const eng::Vec2 f = cellCentre(from.row, from.col);
    const eng::Vec2 t = cellCentre(to.row, to.col);
    const float ft = (t - f).length();
    const float dir = std::atan2(t.y - f.y, t.x - f.x);
    // How much wider the search must be on a slanted line: 0 for a vertical one, one full radius
    // at 30 degrees.
    const float h = std::fabs(kBallRadius / std::sin(dir)) - kBallRadius;
    const int r0 = std::min(from.row, to.row), r1 = std::max(from.row, to.row);
    for (int r = r0; r <= r1; ++r) {
        if (r >= board_.grid().rowCount() || r < 0) continue;
        const float yr = cellY(r);
        const float xr = (t.y == f.y) ? f.x : f.x + (yr - f.y) * (t.x - f.x) / (t.y - f.y);
        const float u = (r & 1) ? 0.5f : 0.f;
        // The span reaches at least one column past the outer end on either side, then is cut to
        // the row, so a rough column estimate cannot miss a ball near the ends.
        const int lo = std::max(
            0, std::min(static_cast<int>(u + (325.f + xr - h) / 65.f), std::min(from.col, to.col) - 1));
        const int vv = static_cast<int>(u + (325.f + xr + h) / 65.f);
        const int hi =
            std::min(rowWidth(r) - 1, vv > std::max(from.col, to.col) ? vv : std::max(from.col, to.col) + 1);
        for (int c = lo; c <= hi; ++c) {
            if (!board_.grid().at(r, c) || _Pos(r, c) == from || _Pos(r, c) == to) continue;
            const eng::Vec2 b = cellCentre(r, c);
            const float a = (b - f).length(), bb = (b - t).length();
            // Heron's formula gives the triangle's area, and twice the area over the base is the
            // ball's distance from the line. Sides 50 and 50 on a base of 80: half-sum 90, area
            // 1200, distance 30, so the way is blocked.
            const float sp = (a + bb + ft) / 2.f;
            const float area = std::sqrt(sp * (sp - a) * (sp - bb) * (sp - ft));
            // For a ball right on the line, rounding can make the product under the root slightly
            // negative, which is where a NaN comes from.
            const float dist = 2.f * area / ft;
            if (!(dist >= 37.5f)) return true;  // a NaN distance counts as blocked
        }
    }
    return false;
}

void BoardAim::showSlideTipAnim() {
    // Only one hint at a time; a second call while it is up changes nothing.
    if (slideTip) return;
    slideTip = CsbNode::create("res/game/ui/CheckTeach.csb", true);
    if (!slideTip) return;
    slideTip->play(0, true);
    slideTip->setPositionY(445.f);
    if (auto* tip = dynamic_cast<eng::ui::Text*>(slideTip->getSubNode("root/tip")))
        tip->setString(getLocalString("observe_mode"));
    // A touch on the hint takes it away, and goes no further.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        // Removal is put off through delay_func, so the hint is not taken down inside its own
        // touch callback.
        delay_func([this]() { hideSlideTipAnim(); }, 0.f, &board_);
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               slideTip);
    // The largest int as draw order keeps the hint above the board's other children.
    board_.addChild(slideTip, 2147483647);
}

void BoardAim::hideSlideTipAnim() {
    if (!slideTip) return;
    slideTip->removeFromParent();
    slideTip = nullptr;
}

// Lends a visible tip ball, reusing a hidden one if possible. Name and visibility are reset here,
// but kind, value and position are still those of the last use, so the borrower must set them. The
// ball layer must exist when a new one is made.
TipBall* BoardAim::popTipBallFromPool() {
    TipBall* tip = nullptr;
    // Pool entries are weak references, so one whose ball is gone reads as null and is thrown
    // away.
    while (!tip && !tipPool.empty()) {
        tip = tipPool.back();
        tipPool.pop_back();
    }
    if (!tip) {
        tip = TipBall::create(0);
        if (!tip) return nullptr;
        board_.getBallParent()->addChild(tip);
    }
    tip->setName("");
    tip->setVisible(true);
    return tip;
}

// The ball stays on the ball layer, merely hidden, which is why popping does not add it again.
// Return each ball once: a second entry would lend it to two borrowers.
void BoardAim::pushTipBallToPool(TipBall* tip) {
    if (!tip) return;
    tip->setVisible(false);
    tip->showRangeFrame(false);
    tipPool.push_back(tip);
}
