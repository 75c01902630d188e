// The boosters' clears and the effects special balls have on other balls: the laser, lightning,
// clear-colour and bomb boosters, the arrow's line, the force ball's recolouring, draw balls, the
// fly sprites freed by spirit balls, the start booster's light balls and the big gold ball's pull.
#include "game/board/BoardBoosterClears.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BaseBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardMatch.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayViews.h"
#include "game/board/SpriteFlyMgr.h"
#include "ui/base/CsbNode.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

using namespace board;

namespace {

using Wave = BoardMatch::Wave;
using Waves = BoardMatch::Waves;

constexpr const char* kRangeBubCsb = "res/game/ui/Animation/anim85_RangeBub.csb";
constexpr const char* kApertureCsb = "res/game/ui/Animation/anim33_Aperture.csb";
constexpr int kSpriteZ = 1000006;
const _Pos kParkedCell(1000, 0);  // a light ball's cell while it flies: never a grid cell
constexpr int kSpriteRows = 10;   // the bottom rows a fly sprite aims at on the design's window
constexpr float kDesignHeight = 1440.f;

float windowTop() {
    return eng::Director::getInstance()->getWinSize().height;
}
eng::NotificationCenter* noti() {
    return eng::NotificationCenter::getInstance();
}
}  // namespace

BoardBoosterClears::BoardBoosterClears(GameBoard& board) : board_(board) {
    // A window taller than the design's shows more rows; fly sprites aim at all of them.
    const float winH = windowTop();
    // A 1600-high window gives 160 / 56.29 = 2.84, cut to 2, so 12 rows are aimed at. At 1440 or
    // below it stays at 10.
    spriteRows_ = winH > kDesignHeight ? kSpriteRows + static_cast<int>((winH - kDesignHeight) / kRowPitch)
                                       : kSpriteRows;
}

BoardGrid& BoardBoosterClears::grid() const {
    return board_.grid();
}

// --- boosters --------------------------------------------------------------------------------------

void BoardBoosterClears::startPropBall(BaseBall* b) {
    // The booster ball is finished off here in one go: no life left, counted, and marked as
    // clearing. The caller then has only to place it in a power wave.
    b->setSeckillState(true);
    b->setLife(0);
    board_.match().countCleared();
    b->setClearState(true);
}

void BoardBoosterClears::hitByProp(BaseBall* b, bool byBomb) {
    // A booster kills whatever it hits, hard balls included; only the slab stands.
    if (!b || b->getInvincible()) return;
    // However many lives the ball had, it is brought down to its last one before it is handed on,
    // so armour built from extra lives does not hold back a booster.
    b->setLife(1);
    b->setDieOprate(true);
    if (byBomb) b->setCauseKindType(BaseBall::KIND_PROP_BOMB);
    calculatePropClearBalls(b);
}

// Sorts one hit ball by kind. A colour ball dies at once and joins the first power wave, while a
// ball of another kind adds the waves that getWillClearPowerBallsVec builds from it, so its own
// effect can carry the clear further.
void BoardBoosterClears::calculatePropClearBalls(BaseBall* ball) {
    if (!ball) return;
    ball->setPropHit(true);
    if (isKind(ball, BaseBall::KIND_COLOR)) {
        ball->setLife(0);
        ball->setSeckillState(true);
        board_.match().addToFirstPowerWave(ball);
    } else {
        board_.match().queuePowerWaves(board_.getWillClearPowerBallsVec(ball, false));
    }
}

// Takes a ball-wide beam at the given angle and, row by row, collects the columns it touches. The
// beam does not bounce off the walls. An angle too close to horizontal gives an empty list, since
// the divisions by sine and tangent below would blow up.
std::vector<_Pos> BoardBoosterClears::getLaserPosVec(float angle) const {
    std::vector<_Pos> cells;
    eng::Node* ballLayer = board_.getBallParent();
    if (!ballLayer) return cells;
    const float t = std::tan(angle);
    const float s = std::sin(angle);
    if (std::fabs(s) < 1e-4f || !std::isfinite(t) || std::fabs(t) < 1e-6f) return cells;
    // Half the beam's width measured along a row: 32.5 for a vertical beam, 65 at 30 degrees,
    // where the sine is 0.5. The part beyond one ball radius widens the column range below.
    const float r = std::fabs(kBallRadius / s);
    const float top = ballLayer->convertToNodeSpace(eng::Vec2(0.f, windowTop())).y;
    // Rows are walked from the lowest one up, because y grows as the row number falls.
    for (int row = std::min(grid().rowCount(), kMaxRows) - 1; row >= 0; --row) {
        const float yt = cellY(row);
        const float x = (yt - board_.getAimOriginY()) / t;
        // Once a row lies wholly above the window, the rows after it lie higher still, so the walk
        // can stop.
        if (yt - kBallRadius > top) break;
        // 357.5 is the 325 reach of the ball centres plus one radius; further out the beam's
        // centre line has left the board on this row.
        if (x < -357.5f || x > 357.5f) continue;
        // Even rows start half a ball further left than odd ones. With this shift the distance is
        // measured from the left edge of column 0 in both, so dividing by the pitch gives a
        // column.
        const float m = (row & 1) ? 0.f : -kBallRadius;
        const float right = x + kHalfWallSpan + (r - kBallRadius) + 5.f / s - m;
        if (right < 0.f) continue;
        const int last = std::min(rowWidth(row) - 1, static_cast<int>(std::floor(right / kColPitch)));
        // With 5 units of slack per side, a vertical beam at x = 0 gives 352.5 / 65 and 362.5 / 65
        // on an even row, so just column 5. On an odd row it gives 320 / 65 and 330 / 65, so
        // columns 4 and 5, the two balls it runs between.
        const int first =
            std::max(0, static_cast<int>((x + kHalfWallSpan - (r - kBallRadius) - m - 5.f / s) / kColPitch));
        for (int c = first; c <= last; ++c) cells.emplace_back(row, c);
    }
    std::sort(cells.begin(), cells.end(),
              [](const _Pos& a, const _Pos& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return cells;
}

void BoardBoosterClears::clearBallsByPropLaser(BaseBall* ball) {
    if (!ball) return;
    // The laser never flies, so it opens and closes its own turn.
    board_.setTurnActive(true);
    // The add and sub notifications must stay paired. With no flight to end the laser's turn, the
    // closing one is sent 0.2 seconds later.
    noti()->postNotification("game_add_clear_ball");
    delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.2f, &board_);
    startPropBall(ball);
    for (const _Pos& p : getLaserPosVec(board_.getAimAngle())) hitByProp(board_.getBall(p), false);
    // Check marks left from working out the hits are wiped, so the next search over the balls
    // starts clean.
    board_.clearBallsVecCheck();
    // The laser ball goes first, the balls on its path one step later.
    board_.match().pushFrontPowerWave({ball});
    board_.clearClearRangeTipBalls();
}

void BoardBoosterClears::clearBallsByPropLighting(BaseBall* ball) {
    if (!ball) return;
    startPropBall(ball);
    board_.match().addToFirstPowerWave(ball);
    // The booster has already joined its wave, so a ball resting outside the used rows still
    // clears but strikes nothing else.
    const int r = ball->getPos().row;
    if (r < 0 || r >= grid().rowCount() || r >= kMaxRows) return;
    for (int c = 0; c < rowWidth(r); ++c) hitByProp(grid().at(r, c), false);
    board_.clearBallsVecCheck();
}

void BoardBoosterClears::clearBallsByPropClearColor(BaseBall* ball) {
    if (!ball) return;
    startPropBall(ball);
    Wave wave{ball};
    const _Pos cell = ball->getPos();
    eng::Node* ballLayer = board_.getBallParent();
    // The colour to clear is that of the ball the grid holds at the booster's cell. If there is no
    // colour ball there, or its def state is 1, the wave holds the booster alone.
    BaseBall* touched = inGrid(cell) ? grid().at(cell.row, cell.col) : nullptr;
    if (isKind(touched, BaseBall::KIND_COLOR) && touched->getDefState() != 1 && ballLayer) {
        const int v = touched->getBallValue();
        // Only what the player can see: from the first row whose left cell reaches into the window.
        int first = 0;
        while (first < grid().rowCount() &&
               ballLayer->convertToWorldSpace(cellCentre(first, 0)).y - windowTop() >= kBallRadius)
            ++first;
        for (int r = first; r < grid().rowCount() && r < kMaxRows; ++r)
            for (int c = 0; c < kMaxCols; ++c) {
                BaseBall* b = grid().at(r, c);
                if (!isKind(b, BaseBall::KIND_COLOR) || b->getDefState() == 1) continue;
                // A match on either the ball's value or its colour state is enough.
                if (b->getBallValue() != v && b->getColorState() != v) continue;
                b->setClearColor(v);
                // A ball with a colour state set keeps its life at this point; only a plain one
                // loses a life here.
                if (b->getColorState() == 0) b->loselife(false);
                // Only balls that are out of lives count as cleared. One with lives left still
                // goes into the wave, with its cause recorded.
                if (b->getLife() == 0) {
                    board_.match().countCleared();
                    b->setClearState(true);
                }
                b->setCauseKindType(BaseBall::KIND_PROP_CLEAR_COLOR);
                wave.push_back(b);
            }
    }
    // The booster and the balls it picked go in as a single wave, so they belong to the same clear
    // step.
    board_.match().appendPowerWave(std::move(wave));
}

void BoardBoosterClears::clearBallsByPropBomb(BaseBall* ball) {
    if (!ball) return;
    startPropBall(ball);
    board_.match().addToFirstPowerWave(ball);
    const _Pos cell = ball->getPos();
    // The ring holds only the neighbours at distance 1, so the centre cell is added by hand.
    std::vector<_Pos> cells = board_.getRingPosVec(cell, 1);
    cells.push_back(cell);
    for (const _Pos& p : cells) hitByProp(board_.getBall(p), true);
    board_.clearBallsVecCheck();
}

// --- the arrow's line ------------------------------------------------------------------------------

void BoardBoosterClears::addDirectClearBalls(_Pos cell, int dir) {
    if (dir < 0 || dir >= kCircumCount) return;
    static constexpr int kRowStep[kCircumCount] = {0, -1, -1, 0, 1, 1};
    // Odd rows sit half a ball to the right, so a slanted step changes the column differently by
    // row parity. Going up-left from (4, 5) leads to (3, 4) and then (2, 4), at x = 0, -32.5 and
    // -65: a straight line.
    static constexpr int kColStep[2][kCircumCount] = {{-1, -1, 0, 1, 0, -1}, {-1, 0, 1, 1, 1, 0}};
    const float top = windowTop();
    eng::Node* ballLayer = board_.getBallParent();
    std::vector<BaseBall*> met;
    _Pos p = cell;
    for (;;) {
        // The parity must come from the cell being left, so it is read before the step. Stepping
        // first also keeps the arrow's own cell out of the line.
        const int parity = p.row & 1;
        p = _Pos(p.row + kRowStep[dir], p.col + kColStep[parity][dir]);
        if (p.row < 0 || p.col < 0 || p.row >= grid().rowCount() || p.row >= kMaxRows ||
            p.col >= rowWidth(p.row))
            break;
        BaseBall* b = grid().at(p.row, p.col);
        if (!b) continue;  // the line passes the gaps
        // The line ends at the first ball wholly above the window, so balls the player cannot see
        // are spared.
        if (ballLayer && ballLayer->convertToWorldSpace(b->getPosition()).y - top > kBallRadius) break;
        // A ball already out of lives is passed over, so it is neither hit again nor queued a
        // second time from here.
        if (b->getLife() == 0) continue;
        b->loselife(true);
        if (b->getLife() == 0) {
            b->setSeckillState(true);
            b->setDieOprate(true);
        }
        met.push_back(b);
    }
    if (met.empty()) return;
    // Opened only when the line met something, and after lives were taken along the whole line, so
    // the waves are built from the final lives.
    board_.match().openPowerWaves(1);
    // A special ball that died brings its own waves with it. Colour balls, and special balls that
    // survived the hit, go into the first wave as they are.
    for (BaseBall* b : met) {
        if (!isKind(b, BaseBall::KIND_COLOR) && b->getLife() == 0)
            board_.match().queuePowerWaves(board_.getWillClearPowerBallsVec(b, false));
        else
            board_.match().addToFirstPowerWave(b);
    }
}

// --- recolouring and draw balls --------------------------------------------------------------------

void BoardBoosterClears::forceColorBalls(const std::vector<_Pos>& cells, int colourId) {
    for (const _Pos& p : cells) {
        BaseBall* b = board_.getBall(p);
        if (!b || b->getClearState() || !b->getCanForceColor() || b->getDefState() == 1) continue;
        // These states are dropped at once, whereas the colour itself changes later, at the
        // animation's "change" event.
        b->setRandState(0);
        b->setColorState(0);
        b->setCloudState(0);
        // The ball can be cleared while the bubble still plays, so the callback holds it weakly
        // and does nothing once it is gone.
        eng::WeakRef<BaseBall> target(b);
        auto recolour = [target, colourId]() {
            BaseBall* t = target.get();
            if (!t) return;
            t->forceToColorBall(colourId);
            if (isKind(t, BaseBall::KIND_COLOR) && t->getBallValue() != colourId) t->setBallValue(colourId);
        };
        // Without the animation there would be no "change" event to wait for, so the ball is
        // recoloured on the spot.
        CsbNode* bub = CsbNode::create(kRangeBubCsb, false);
        if (!bub) {
            recolour();
            continue;
        }
        eng::Node* loong = b->getChildByName("loong_state_node");
        // The bubble shares the z-order of the ball's loong_state_node when there is one, and
        // otherwise uses 0.
        b->addChild(bub, loong ? loong->getLocalZOrder() : 0);
        eng::WeakRef<CsbNode> self(bub);
        bub->play(0, false, [recolour, self](const std::string& event) {
            if (event == "change") recolour();
            // Taken away on the next frame, never inside its own timeline's call.
            if (event == "finish")
                if (CsbNode* n = self.get()) n->runAction(eng::RemoveSelf::create());
        });
    }
}

void BoardBoosterClears::drawToColorBall(eng::Ref* object) {
    auto* cleared = dynamic_cast<BaseBall*>(object);
    eng::Node* ballLayer = board_.getBallParent();
    if (!isKind(cleared, BaseBall::KIND_COLOR) || !ballLayer) return;
    // Builds the kind word for the new ball: the kind in the low six bits and the colour value in
    // the five above. Value 3 becomes 192 before the kind is added; values over 31 would lose
    // their upper bits to the mask.
    const int word = ((cleared->getBallValue() << 6) & 0x7FF) | BaseBall::KIND_COLOR;
    for (const _Pos& p : board_.getRingPosVec(cleared->getPos(), 1)) {
        BaseBall* draw = grid().at(p.row, p.col);
        if (!isKind(draw, BaseBall::KIND_DRAW)) continue;
        BaseBall* ball = BallFactory::createBall(word);
        if (!ball) continue;
        // The cell must be set before the ball is linked, as linking finds the neighbours from the
        // ball's own position.
        ball->setPos(p);
        ball->setPosition(draw->getPosition());
        ballLayer->addChild(ball);
        // The draw ball leaves the waves as well as the grid, so no clear step meets it again.
        board_.resetBall(p, false);
        board_.setMapBall(p, ball, true);
        board_.bindCircumBalls(ball);
        // Removed last, since dropping it from its parent may free it and its place on the layer
        // was needed above.
        draw->removeFromParent();
    }
}

// --- fly sprites -----------------------------------------------------------------------------------

void BoardBoosterClears::onAddWaitFlySprite(eng::Ref* object) {
    auto* sprite = dynamic_cast<eng::Node*>(object);
    if (!sprite) return;
    // Held weakly: a sprite that disappears while it waits is simply skipped at take-off.
    waitingSprites_.emplace_back(sprite);
    // Once the game is over the sprites no longer wait for the turn's clears, but leave half a
    // second after being added.
    if (GameData::getInstance()->getIsGameOver())
        delay_func([board = &board_]() { board->playFlySpriteAnim(); }, 0.5f, &board_);
}

void BoardBoosterClears::playFlySpriteAnim() {
    while (!waitingSprites_.empty()) {
        eng::Node* s = waitingSprites_.front().get();
        // The entry is taken out before its flight starts, so a sprite added during a take-off is
        // picked up by this same loop.
        waitingSprites_.erase(waitingSprites_.begin());
        if (s) flySprite(s);
    }
}

void BoardBoosterClears::flySprite(eng::Node* s) {
    BaseBall* target = getSpriteHitBall();
    const eng::Vec2 p0 = s->getPosition();
    eng::Node* ballLayer = board_.getBallParent();
    eng::Vec2 end;
    if (target) {
        end = target->getPosition();
        // The target is handed to the clear when the sprite takes off, not when it lands, so later
        // sprites choose from an updated board.
        target->setSeckillState(true);
        board_.clearBalls(target);
    } else {
        // No target: off through the top of the screen at a slant.
        const float theta = static_cast<float>(eng::random_int(45, 135)) * eng::kPi / 180.f;
        const float yTop =
            ballLayer ? ballLayer->convertToNodeSpace(eng::Vec2(0.f, windowTop() + 100.f)).y : p0.y + 1500.f;
        // The slant runs from 45 to 135 degrees. With 800 to climb, 45 ends 800 to the right, 90
        // straight above and 135 800 to the left.
        end = eng::Vec2(p0.x + (yTop - p0.y) / std::tan(theta), yTop);
    }
    const eng::Vec2 d = end - p0;
    const eng::Vec2 m = p0 + d * 0.5f;
    const int k1 = eng::random_int(1, 3), k2 = eng::random_int(1, 3);
    eng::BezierConfig curve;
    // Both control points lie at mid height, on either side of the middle by 1, 2 or 3 eighths of
    // the horizontal distance. For a flight 400 wide that is 50, 100 or 150, so flights to the
    // same place differ.
    curve.controlPoint_1 = eng::Vec2(m.x - (d.x / 2.f) * k1 * 0.25f, m.y);
    curve.controlPoint_2 = eng::Vec2(m.x + (d.x / 2.f) * k2 * 0.25f, m.y);
    curve.endPosition = end;
    // The state at take-off is kept for the landing, so the add and sub notifications stay paired
    // even if the game ends during the flight.
    const bool over = GameData::getInstance()->getIsGameOver();
    if (!over) {
        board_.match().changeFlyingSprites(+1);
        noti()->postNotification("game_add_clear_ball");
    }
    eng::WeakRef<BaseBall> aim(target);
    const bool hadTarget = target != nullptr;
    // Flight time grows with distance at 0.0008 seconds a unit: 1000 units take 0.8 seconds.
    s->runAction(eng::Sequence::create(eng::BezierTo::create(d.length() * 0.0008f, curve),
                                       eng::CallFunc::create([this, aim, hadTarget, over]() {
                                           // If the target is still on the board, its flash takes
                                           // over lowering the flying count; otherwise the count
                                           // is lowered right here.
                                           BaseBall* t = aim.get();
                                           if (hadTarget && t && t->getParent())
                                               playSpriteHitAnim(t);
                                           else
                                               board_.match().changeFlyingSprites(-1);
                                           if (!over) noti()->postNotification("game_sub_clear_ball");
                                       }),
                                       eng::RemoveSelf::create()));
}

BaseBall* BoardBoosterClears::getSpriteHitBall() {
    if (grid().rowCount() <= 0) return nullptr;
    // The top row of the aimed area: row 30 on a 40-row board with 10 aimed rows, or row 0 when
    // the board is shorter than that.
    const int s = std::max(std::min(grid().rowCount(), kMaxRows) - spriteRows_, 0);
    // The spread marks what it passed; it starts and ends with clean marks, so one sprite without
    // a target never hides the balls from the next.
    board_.clearBallsVecCheck();
    std::vector<BaseBall*> layer;
    // The search spreads from the living balls of that top row.
    for (int c = 0; c < kMaxCols; ++c)
        if (BaseBall* b = grid().at(s, c); b && b->getLife() > 0) layer.push_back(b);
    // Living balls lower down with knot state 1 are starting points too, so groups held by them
    // are reached even without a link to the top row.
    for (int r = s + 1; r < grid().rowCount() && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (BaseBall* b = grid().at(r, c); b && b->getLife() >= 1 && b->getKnotState() == 1)
                layer.push_back(b);
    std::vector<BaseBall*> candidates;
    while (!layer.empty()) {
        std::vector<BaseBall*> next;
        for (BaseBall* b : layer) {
            // Several neighbours can add the same ball to the next layer; the mark makes it count
            // once.
            if (b->getCheck()) continue;
            const int k = b->getKindType();
            // This decides only who may be a target. The spread still runs on through balls above
            // the area, dead balls and the excluded kinds, so whatever lies behind them is
            // reached.
            if (b->getLife() > 0 && b->getPos().row >= s && k != BaseBall::KIND_SPRITE &&
                k != BaseBall::KIND_SLABSTONE && k != BaseBall::KIND_SLABSTONE_SUB)
                candidates.push_back(b);
            b->setCheck(true);
            for (const _Pos& p : board_.getRingPosVec(b->getPos(), 1))
                if (BaseBall* n = grid().at(p.row, p.col); n && !n->getCheck()) next.push_back(n);
        }
        layer.swap(next);
    }
    board_.clearBallsVecCheck();
    // A ball already waiting to clear is not a target (once for each time it waits).
    for (const Waves* q : {&board_.match().getColorWaves(), &board_.match().getPowerWaves()})
        for (const Wave& w : *q)
            for (BaseBall* b : w) {
                auto it = std::find(candidates.begin(), candidates.end(), b);
                if (b && it != candidates.end()) candidates.erase(it);
            }
    return SpriteFlyMgr::getInstance()->getHitBall(candidates);
}

void BoardBoosterClears::playSpriteHitAnim(BaseBall* ball) {
    eng::Node* ballLayer = board_.getBallParent();
    CsbNode* flash = (ball && ballLayer) ? CsbNode::create(kApertureCsb, false) : nullptr;
    // With no flash to report its end, the flying count has to drop now, or the clear step would
    // go on waiting for this sprite.
    if (!flash) {
        board_.match().changeFlyingSprites(-1);
        return;
    }
    flash->setPosition(ball->getPosition());
    ballLayer->addChild(flash, kSpriteZ);
    eng::WeakRef<CsbNode> self(flash);
    // The sprite stops holding the clear step at "end" (or at "finish" when the flash has no "end").
    auto ended = std::make_shared<bool>(false);
    // The flag is shared between calls because "end" and "finish" may both arrive, and only the
    // first of them may lower the count.
    flash->play(0, false, [this, self, ended](const std::string& event) {
        if ((event == "end" || event == "finish") && !*ended) {
            *ended = true;
            board_.match().changeFlyingSprites(-1);
        }
        if (event == "finish")
            if (CsbNode* n = self.get()) n->runAction(eng::RemoveSelf::create());
    });
}

// --- light balls and the big gold pull -------------------------------------------------------------

void BoardBoosterClears::onAddLightBall(eng::Ref* object) {
    auto* icon = dynamic_cast<eng::Node*>(object);
    BoardShooter* shooter = board_.getShooterView();
    eng::Node* ballLayer = board_.getBallParent();
    if (!icon || !shooter || !ballLayer) return;
    const int R = grid().rowCount();
    // Lists the rows of a band that exist, so a short board gives shorter or empty bands.
    auto rows = [R](int from, int to) {
        std::vector<int> v;
        for (int r = from; r <= to; ++r)
            if (r >= 0 && r < R) v.push_back(r);
        return v;
    };
    // Bands in the order they are tried. With 20 rows: 16 to 18, 13 to 15, 10 to 12, and the
    // bottom row 19 only as a last resort.
    std::vector<std::vector<int>> groups = {rows(R - 4, R - 2), rows(R - 7, R - 5), rows(R - 10, R - 8),
                                            rows(R - 1, R - 1)};
    for (int n = 0; n < 2; ++n) {
        std::vector<BaseBall*> balls;
        // Draws random rows from the current band until one holds a usable colour ball, moving to
        // the next band when it runs out.
        for (size_t g = 0; g < groups.size() && balls.empty();) {
            if (groups[g].empty()) {
                ++g;
                continue;
            }
            const int i = eng::random_int(0, static_cast<int>(groups[g].size()) - 1);
            const int row = groups[g][static_cast<size_t>(i)];
            for (int c = 0; c < rowWidth(row) && c <= 10; ++c) {
                BaseBall* b = grid().at(row, c);
                if (isKind(b, BaseBall::KIND_COLOR) && b->getLoongState() != 1) balls.push_back(b);
            }
            // A drawn row is used up whether or not it had a ball, which ends the search in time
            // and keeps both light balls off the same row.
            groups[g].erase(groups[g].begin() + i);
            // A hit in one of the first two bands closes that whole band, so the second light ball
            // lands in a different one.
            if (!balls.empty() && g < 2) groups[g].clear();
        }
        // Every band is used up by now, so another round would find nothing either.
        if (balls.empty()) break;
        BaseBall* x = balls[static_cast<size_t>(eng::random_int(0, static_cast<int>(balls.size()) - 1))];
        BaseBall* light = BallFactory::createBall(static_cast<int>(BaseBall::KIND_LIGHTNING));
        if (!light) continue;
        light->setPos(kParkedCell);
        const eng::Vec2 p = shooter->convertToNodeSpace(
            icon->getParent() ? icon->getParent()->convertToWorldSpace(icon->getPosition())
                              : icon->getPosition());
        light->setPosition(p);
        shooter->addChild(light);
        const eng::Vec2 to = shooter->convertToNodeSpace(ballLayer->convertToWorldSpace(x->getPosition()));
        eng::BezierConfig curve;
        // Both control points sit at x = 0, 60% of the way to the target's height: from -100 to
        // 900 that is 500. The ball swings through the middle before turning to its cell.
        curve.controlPoint_1 = curve.controlPoint_2 = eng::Vec2(0.f, p.y + (to.y - p.y) * 0.6f);
        curve.endPosition = to;
        eng::WeakRef<BaseBall> target(x);
        // The cell is noted now, so that on landing the old ball can be checked against the place
        // it was chosen in.
        const _Pos cell = x->getPos();
        light->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.1f), eng::BezierTo::create((to - p).length() / 1000.f, curve),
            eng::CallFunc::create([this, light, target, cell]() {
                BaseBall* old = target.get();
                // The ball may have gone or moved meanwhile: a light ball takes only a cell it still holds.
                if (old && board_.getBall(cell) == old &&
                    changeParentNode(light, board_.getBallParent(), 0)) {
                    board_.setMapBall(cell, nullptr, true);
                    // Set before the light ball enters the grid, since linking reads the cell from
                    // the ball.
                    light->setPos(cell);
                    // The new ball takes over the knot state of the one it replaces, so it must be
                    // read before that ball is removed.
                    light->setKnotState(old->getKnotState());
                    old->setCloudState(0);
                    old->removeFromParent();
                    light->setPosition(cellCentre(cell.row, cell.col));
                    board_.setMapBall(cell, light, true);
                    board_.bindCircumBalls(light);
                    Audio::getInstance()->playEffect("audio/e_StartLightning");
                } else {
                    light->removeFromParent();
                }
            })));
    }
}

void BoardBoosterClears::onBigGoldOffset(const eng::Vec2& offset) {
    // The goal is worked out from the layer's origin position rather than from where it stands
    // now, so repeated pulls do not add up. The layer is fetched again when the delay ends, in
    // case it has gone by then.
    const eng::Vec2 to = board_.getBallParentOrginPosition() + offset;
    board_.runAction(
        eng::Sequence::create(eng::DelayTime::create(0.05f), eng::CallFunc::create([board = &board_, to]() {
                                  if (eng::Node* layer = board->getBallParent()) layer->setPosition(to);
                              })));
}
