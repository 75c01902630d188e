// The board's boosters and the effects special balls have on other balls: the laser, lightning,
// clear-colour and bomb boosters, the arrow's line, the force ball's recolouring, draw balls, the
// fly sprites freed by spirit balls, the start booster's light balls and the big gold ball's pull.
#include <memory>

#include "game/board/GameBoardParts.h"
#include "game/board/SpriteFlyMgr.h"

using namespace board;
using namespace board_detail;

namespace {

constexpr const char* kRangeBubCsb = "res/game/ui/Animation/anim85_RangeBub.csb";
constexpr const char* kApertureCsb = "res/game/ui/Animation/anim33_Aperture.csb";
constexpr int kSpriteZ = 1000006;
const _Pos kParkedCell(1000, 0);  // a light ball's cell while it flies: never a grid cell

// The height is in world coordinates, while the balls live in BallParent's space, which moves as
// the board scrolls. A caller must convert one side before comparing the two.
float windowTop() {
    return eng::Director::getInstance()->getWinSize().height;
}

}  // namespace

// --- boosters --------------------------------------------------------------------------------------

void GameBoard::startPropBall(BaseBall* b) {
    // The booster ball counts as one cleared ball and is marked dead here, but it is not queued.
    // The caller has to put it in a power wave itself, and the four boosters do so in different
    // places.
    b->setSeckillState(true);
    b->setLife(0);
    match_->countCleared();
    b->setClearState(true);
}

// Shared by the laser, lightning and bomb. Null is accepted, because the cells they name may be
// empty.
void GameBoard::hitByProp(BaseBall* b, bool byBomb) {
    // A booster kills whatever it hits, hard balls included; only the slab stands.
    if (!b || b->getInvincible()) return;
    // The life is set to 1 whatever it was, so a ball with three lives is no harder to kill than
    // one with a single life. For a colour ball calculatePropClearBalls then brings it to 0.
    b->setLife(1);
    b->setDieOprate(true);
    if (byBomb) b->setCauseKindType(BaseBall::KIND_PROP_BOMB);
    calculatePropClearBalls(b);
}

// Sorts a hit ball into the waves. A colour ball has no further effect, so it dies here and joins
// the first power wave. Another kind may take more balls with it, so getWillClearPowerBallsVec
// works out its waves and those are queued instead.
void GameBoard::calculatePropClearBalls(BaseBall* ball) {
    if (!ball) return;
    ball->setPropHit(true);
    if (isKind(ball, BaseBall::KIND_COLOR)) {
        ball->setLife(0);
        ball->setSeckillState(true);
        match_->addToFirstPowerWave(ball);
    } else {
        match_->queuePowerWaves(getWillClearPowerBallsVec(ball, false));
    }
}

// Lists the cells the laser covers along a straight line from the aim origin, without wall
// bounces. For each row it finds the x where the line meets the row's height, then turns a span
// around that x into a range of columns. Empty cells are listed too, so the caller must cope with
// null balls.
std::vector<_Pos> GameBoard::getLaserPosVec(float angle) const {
    std::vector<_Pos> cells;
    if (!BallParent) return cells;
    const float t = std::tan(angle);
    const float s = std::sin(angle);
    // A nearly level aim is refused, because the code below divides by both the sine and the
    // tangent. The result is then an empty list and the laser clears nothing but itself.
    if (std::fabs(s) < 1e-4f || !std::isfinite(t) || std::fabs(t) < 1e-6f) return cells;
    // The slanted half width of the beam, which grows as the aim flattens. Straight up the sine is
    // 1 and r equals the ball radius, so nothing is added to the span. At 30 degrees the sine is
    // 0.5, r is two radii, and the span gains one radius plus 10 units on both sides.
    const float r = std::fabs(kBallRadius / s);
    const float top = BallParent->convertToNodeSpace(eng::Vec2(0.f, windowTop())).y;
    for (int row = std::min(grid_->rowCount(), kMaxRows) - 1; row >= 0; --row) {
        const float yt = cellY(row);
        const float x = (yt - aimOriginY) / t;
        // Rows are walked from the bottom up, so once a row lies wholly above the window the
        // remaining ones do too and the walk can stop.
        if (yt - kBallRadius > top) break;
        if (x < -357.5f || x > 357.5f) continue;
        // Odd rows sit half a ball further right than even ones. Subtracting a negative radius on
        // even rows makes up for this, so one division by the column pitch serves both.
        const float m = (row & 1) ? 0.f : -kBallRadius;
        const float right = x + kHalfWallSpan + (r - kBallRadius) + 5.f / s - m;
        if (right < 0.f) continue;
        const int last = std::min(rowWidth(row) - 1, static_cast<int>(std::floor(right / kColPitch)));
        // A span that begins left of the wall gives a negative column, which is raised to 0. The
        // upper end is held to the row's last column in the same way.
        const int first =
            std::max(0, static_cast<int>((x + kHalfWallSpan - (r - kBallRadius) - m - 5.f / s) / kColPitch));
        for (int c = first; c <= last; ++c) cells.emplace_back(row, c);
    }
    // The walk collected the rows bottom first. Sorting puts row 0 first and runs left to right
    // within a row, which is the order in which the caller hits the balls.
    std::sort(cells.begin(), cells.end(),
              [](const _Pos& a, const _Pos& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return cells;
}

void GameBoard::clearBallsByPropLaser(BaseBall* ball) {
    if (!ball) return;
    // The laser never flies, so it opens and closes its own turn.
    setTurnActive(true);
    // The laser branch of beginShooterBall returns before that method posts its own
    // "game_add_clear_ball", so the pair is posted here. The matching "sub" comes 0.2 seconds
    // later, the same delay afterLanding uses.
    noti()->postNotification("game_add_clear_ball");
    delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.2f, this);
    startPropBall(ball);
    for (const _Pos& p : getLaserPosVec(aimAngle)) hitByProp(getBall(p), false);
    clearBallsVecCheck();
    // The laser ball goes first, the balls on its path one step later.
    match_->pushFrontPowerWave({ball});
    clearClearRangeTipBalls();
}

// Clears the whole row the booster landed in. The booster is queued before the row is checked, so
// it still goes away when its row lies outside the grid.
void GameBoard::clearBallsByPropLighting(BaseBall* ball) {
    if (!ball) return;
    startPropBall(ball);
    match_->addToFirstPowerWave(ball);
    const int r = ball->getPos().row;
    if (r < 0 || r >= grid_->rowCount() || r >= kMaxRows) return;
    for (int c = 0; c < rowWidth(r); ++c) hitByProp(grid_->at(r, c), false);
    clearBallsVecCheck();
}

// Clears the visible balls that share the colour of the ball in the landing cell. Everything goes
// into a single wave with the booster at its head. When that cell holds no suitable colour ball,
// the wave carries the booster alone.
void GameBoard::clearBallsByPropClearColor(BaseBall* ball) {
    if (!ball) return;
    startPropBall(ball);
    Wave wave{ball};
    const _Pos cell = ball->getPos();
    BaseBall* touched = inGrid(cell) ? grid_->at(cell.row, cell.col) : nullptr;
    // A ball whose def state is 1 neither sets the colour here nor is taken by it in the loop
    // below.
    if (isKind(touched, BaseBall::KIND_COLOR) && touched->getDefState() != 1 && BallParent) {
        const int v = touched->getBallValue();
        // Only what the player can see: from the first row whose left cell reaches into the window.
        int first = 0;
        while (first < grid_->rowCount() &&
               BallParent->convertToWorldSpace(cellCentre(first, 0)).y - windowTop() >= kBallRadius)
            ++first;
        for (int r = first; r < grid_->rowCount() && r < kMaxRows; ++r)
            for (int c = 0; c < kMaxCols; ++c) {
                BaseBall* b = grid_->at(r, c);
                if (!isKind(b, BaseBall::KIND_COLOR) || b->getDefState() == 1) continue;
                // A ball matches through its own value or through its colour state, so a ball of
                // value 2 with colour state 4 goes with either colour.
                if (b->getBallValue() != v && b->getColorState() != v) continue;
                b->setClearColor(v);
                // Life is taken when the colour state reads 0 after setClearColor. A ball that
                // still has a colour state joins the wave with its life unchanged.
                if (b->getColorState() == 0) b->loselife(false);
                // A ball that survives the hit still rides in the wave, but it is not counted and
                // gets no clear state.
                if (b->getLife() == 0) {
                    match_->countCleared();
                    b->setClearState(true);
                }
                b->setCauseKindType(BaseBall::KIND_PROP_CLEAR_COLOR);
                wave.push_back(b);
            }
    }
    match_->appendPowerWave(std::move(wave));
}

// Hits the ring around the landing cell and the landing cell itself, at most seven cells in this
// six-sided grid. The flag passed to hitByProp records the bomb as the cause of death.
void GameBoard::clearBallsByPropBomb(BaseBall* ball) {
    if (!ball) return;
    startPropBall(ball);
    match_->addToFirstPowerWave(ball);
    const _Pos cell = ball->getPos();
    std::vector<_Pos> cells = getRingPosVec(cell, 1);
    cells.push_back(cell);
    for (const _Pos& p : cells) hitByProp(getBall(p), true);
    clearBallsVecCheck();
}

// --- the arrow's line ------------------------------------------------------------------------------

void GameBoard::addDirectClearBalls(_Pos cell, int dir) {
    // The direction indexes the step tables below, so a value outside them ends the call before
    // any ball is touched.
    if (dir < 0 || dir >= kCircumCount) return;
    // Directions run clockwise from the left: 0 left, 1 up-left, 2 up-right, 3 right, 4
    // down-right, 5 down-left. Because odd rows are shifted right, the column step of a slanted
    // move depends on the row being left. From cell (4,3), direction 2 visits (3,3), (2,4) and
    // (1,4), which is a straight line on screen.
    static constexpr int kRowStep[kCircumCount] = {0, -1, -1, 0, 1, 1};
    static constexpr int kColStep[2][kCircumCount] = {{-1, -1, 0, 1, 0, -1}, {-1, 0, 1, 1, 1, 0}};
    const float top = windowTop();
    std::vector<BaseBall*> met;
    _Pos p = cell;
    for (;;) {
        // Parity is read again at each step, since a slanted line changes between even and odd
        // rows as it goes.
        const int parity = p.row & 1;
        p = _Pos(p.row + kRowStep[dir], p.col + kColStep[parity][dir]);
        // Leaving the grid is what ends a line that meets only gaps. The steps keep one direction,
        // so the edge is reached sooner or later.
        if (p.row < 0 || p.col < 0 || p.row >= grid_->rowCount() || p.row >= kMaxRows ||
            p.col >= rowWidth(p.row))
            break;
        BaseBall* b = grid_->at(p.row, p.col);
        if (!b) continue;  // the line passes the gaps
        if (BallParent && BallParent->convertToWorldSpace(b->getPosition()).y - top > kBallRadius) break;
        if (b->getLife() == 0) continue;
        // Unlike a booster, the arrow takes life by the ordinary route. A ball with lives left
        // survives, yet it stays in the list and is still queued below.
        b->loselife(true);
        if (b->getLife() == 0) {
            b->setSeckillState(true);
            b->setDieOprate(true);
        }
        met.push_back(b);
    }
    // The balls are gathered first and queued afterwards, so an arrow that met nothing opens no
    // wave.
    if (met.empty()) return;
    match_->openPowerWaves(1);
    for (BaseBall* b : met) {
        // A dead ball of another kind may have an effect of its own, so it takes the route
        // calculatePropClearBalls uses for such balls. Colour balls and survivors go into the
        // first wave.
        if (!isKind(b, BaseBall::KIND_COLOR) && b->getLife() == 0)
            match_->queuePowerWaves(getWillClearPowerBallsVec(b, false));
        else
            match_->addToFirstPowerWave(b);
    }
}

// --- recolouring and draw balls --------------------------------------------------------------------

void GameBoard::forceColorBalls(const std::vector<_Pos>& cells, int colourId) {
    // Turns the balls in the given cells into one colour. Empty cells, balls already clearing,
    // balls that refuse it and balls with def state 1 are passed over.
    for (const _Pos& p : cells) {
        BaseBall* b = getBall(p);
        if (!b || b->getClearState() || !b->getCanForceColor() || b->getDefState() == 1) continue;
        // The three states end at once, while the colour itself waits for the animation's "change"
        // event.
        b->setRandState(0);
        b->setColorState(0);
        b->setCloudState(0);
        // The animation may outlast the ball, for instance when it is cleared before "change"
        // fires. The weak reference turns the late recolouring into nothing.
        eng::WeakRef<BaseBall> target(b);
        auto recolour = [target, colourId]() {
            BaseBall* t = target.get();
            if (!t) return;
            t->forceToColorBall(colourId);
            // Makes sure that a colour ball ends up with the requested value even if
            // forceToColorBall left it with another one.
            if (isKind(t, BaseBall::KIND_COLOR) && t->getBallValue() != colourId) t->setBallValue(colourId);
        };
        CsbNode* bub = CsbNode::create(kRangeBubCsb, false);
        // Without the animation no "change" event would come, so the ball is recoloured straight
        // away.
        if (!bub) {
            recolour();
            continue;
        }
        eng::Node* loong = b->getChildByName("loong_state_node");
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

// When a colour ball clears, the draw balls around it are replaced by new colour balls of the same
// colour. The replacement takes over cell and position before the old ball is removed.
void GameBoard::drawToColorBall(eng::Ref* object) {
    auto* cleared = dynamic_cast<BaseBall*>(object);
    if (!isKind(cleared, BaseBall::KIND_COLOR) || !BallParent) return;
    // Builds the number the factory reads, with the kind in the low bits and the colour from bit 6
    // up. Colour 3 gives 192 combined with the kind. The mask keeps eleven bits, so values up to
    // 31 fit and 32 would turn into 0.
    const int word = ((cleared->getBallValue() << 6) & 0x7FF) | BaseBall::KIND_COLOR;
    for (const _Pos& p : getRingPosVec(cleared->getPos(), 1)) {
        BaseBall* draw = grid_->at(p.row, p.col);
        if (!isKind(draw, BaseBall::KIND_DRAW)) continue;
        BaseBall* ball = BallFactory::createBall(word);
        if (!ball) continue;
        ball->setPos(p);
        ball->setPosition(draw->getPosition());
        BallParent->addChild(ball);
        // The draw ball leaves the waves as well as the grid, so no clear step meets it again.
        resetBall(p, false);
        // The new ball must be in the grid before bindCircumBalls links it with its neighbours.
        setMapBall(p, ball, true);
        bindCircumBalls(ball);
        draw->removeFromParent();
    }
}

// --- fly sprites -----------------------------------------------------------------------------------

void GameBoard::onAddWaitFlySprite(eng::Ref* object) {
    // Holds the sprite until playFlySpriteAnim runs. Once the game is over, this method starts
    // that itself after half a second. If several sprites arrive close together, the first call
    // empties the list and the later ones find nothing to do.
    auto* sprite = dynamic_cast<eng::Node*>(object);
    if (!sprite) return;
    waitingSprites.emplace_back(sprite);
    if (GameData::getInstance()->getIsGameOver()) delay_func([this]() { playFlySpriteAnim(); }, 0.5f, this);
}

void GameBoard::playFlySpriteAnim() {
    while (!waitingSprites.empty()) {
        eng::Node* s = waitingSprites.front().get();
        // The entry leaves the list before its sprite flies, so the loop moves on even when the
        // reference is empty.
        waitingSprites.erase(waitingSprites.begin());
        if (s) flySprite(s);
    }
}

// Picks a target, hands it to clearBalls at once, and only then starts the flight. The board's
// state is therefore ahead of the picture, and the next sprite chooses from a board where this
// target is already dealt with.
void GameBoard::flySprite(eng::Node* s) {
    BaseBall* target = getSpriteHitBall();
    const eng::Vec2 p0 = s->getPosition();
    eng::Vec2 end;
    if (target) {
        end = target->getPosition();
        target->setSeckillState(true);
        clearBalls(target);
    } else {
        // No target: off through the top of the screen at a slant.
        const float theta = static_cast<float>(eng::random_int(45, 135)) * kPi / 180.f;
        const float yTop = BallParent ? BallParent->convertToNodeSpace(eng::Vec2(0.f, windowTop() + 100.f)).y
                                      : p0.y + 1500.f;
        end = eng::Vec2(p0.x + (yTop - p0.y) / std::tan(theta), yTop);
    }
    const eng::Vec2 d = end - p0;
    const eng::Vec2 m = p0 + d * 0.5f;
    // The factors bend the path by a random amount. Both control points lie at half height, one on
    // each side of the middle, by an eighth to three eighths of the horizontal distance. With 400
    // across, that is 50, 100 or 150.
    const int k1 = eng::random_int(1, 3), k2 = eng::random_int(1, 3);
    eng::BezierConfig curve;
    curve.controlPoint_1 = eng::Vec2(m.x - (d.x / 2.f) * k1 * 0.25f, m.y);
    curve.controlPoint_2 = eng::Vec2(m.x + (d.x / 2.f) * k2 * 0.25f, m.y);
    curve.endPosition = end;
    // Read once at launch and captured, so the "add" and "sub" notifications stay paired even if
    // the game ends while the sprite is in the air.
    const bool over = GameData::getInstance()->getIsGameOver();
    if (!over) {
        setFlyingSprites(getFlyingSprites() + 1);
        noti()->postNotification("game_add_clear_ball");
    }
    eng::WeakRef<BaseBall> aim(target);
    const bool hadTarget = target != nullptr;
    s->runAction(eng::Sequence::create(eng::BezierTo::create(d.length() * 0.0008f, curve),
                                       eng::CallFunc::create([this, aim, hadTarget, over]() {
                                           BaseBall* t = aim.get();
                                           // A target still on the board gets the hit flash, and
                                           // playSpriteHitAnim then lowers the count when the
                                           // flash ends. Otherwise nothing is left to wait for and
                                           // the count drops here.
                                           if (hadTarget && t && t->getParent())
                                               playSpriteHitAnim(t);
                                           else
                                               setFlyingSprites(getFlyingSprites() - 1);
                                           if (!over) noti()->postNotification("game_sub_clear_ball");
                                       }),
                                       eng::RemoveSelf::create()));
}

// Chooses a ball for a sprite among the lowest spriteRows rows. The spread starts from the top row
// of that band and from knotted balls below it, and then runs from neighbour to neighbour, so a
// candidate is connected to one of these. Returns null on an empty grid.
BaseBall* GameBoard::getSpriteHitBall() {
    if (grid_->rowCount() <= 0) return nullptr;
    // With 20 rows and spriteRows at 8 the band starts at row 12. A board shorter than the band
    // starts at row 0.
    const int s = std::max(std::min(grid_->rowCount(), kMaxRows) - spriteRows, 0);
    // The spread marks what it passed; it starts and ends with clean marks, so one sprite without
    // a target never hides the balls from the next.
    clearBallsVecCheck();
    std::vector<BaseBall*> layer;
    for (int c = 0; c < kMaxCols; ++c)
        if (BaseBall* b = grid_->at(s, c); b && b->getLife() > 0) layer.push_back(b);
    for (int r = s + 1; r < grid_->rowCount() && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (BaseBall* b = grid_->at(r, c); b && b->getLife() >= 1 && b->getKnotState() == 1)
                layer.push_back(b);
    std::vector<BaseBall*> candidates;
    while (!layer.empty()) {
        std::vector<BaseBall*> next;
        for (BaseBall* b : layer) {
            // The same ball can enter a layer from several neighbours. The mark lets the first
            // visit count and drops the rest.
            if (b->getCheck()) continue;
            const int k = b->getKindType();
            // The spread may climb above the band and pass through slabs and sprite balls, but
            // such balls do not become candidates.
            if (b->getLife() > 0 && b->getPos().row >= s && k != BaseBall::KIND_SPRITE &&
                k != BaseBall::KIND_SLABSTONE && k != BaseBall::KIND_SLABSTONE_SUB)
                candidates.push_back(b);
            b->setCheck(true);
            for (const _Pos& p : getRingPosVec(b->getPos(), 1))
                if (BaseBall* n = grid_->at(p.row, p.col); n && !n->getCheck()) next.push_back(n);
        }
        layer.swap(next);
    }
    clearBallsVecCheck();
    // A ball already waiting to clear is not a target (once for each time it waits).
    for (const Waves* q : {&getColorWaves(), &getPowerWaves()})
        for (const Wave& w : *q)
            for (BaseBall* b : w) {
                auto it = std::find(candidates.begin(), candidates.end(), b);
                if (b && it != candidates.end()) candidates.erase(it);
            }
    return SpriteFlyMgr::getInstance()->getHitBall(candidates);
}

void GameBoard::playSpriteHitAnim(BaseBall* ball) {
    CsbNode* flash = (ball && BallParent) ? CsbNode::create(kApertureCsb, false) : nullptr;
    // With no flash to wait for, the count must drop now, or the clear step would stay held.
    if (!flash) {
        setFlyingSprites(getFlyingSprites() - 1);
        return;
    }
    flash->setPosition(ball->getPosition());
    // The flash hangs on the board and not on the ball, so it plays to its end even if the ball is
    // removed first.
    BallParent->addChild(flash, kSpriteZ);
    eng::WeakRef<CsbNode> self(flash);
    // The sprite stops holding the clear step at "end" (or at "finish" when the flash has no "end").
    auto ended = std::make_shared<bool>(false);
    flash->play(0, false, [this, self, ended](const std::string& event) {
        if ((event == "end" || event == "finish") && !*ended) {
            *ended = true;
            setFlyingSprites(getFlyingSprites() - 1);
        }
        if (event == "finish")
            if (CsbNode* n = self.get()) n->runAction(eng::RemoveSelf::create());
    });
}

// --- light balls and the big gold pull -------------------------------------------------------------

void GameBoard::onAddLightBall(eng::Ref* object) {
    // Sends up to two light balls from the icon to random colour balls near the bottom of the
    // board, where they take those balls' places.
    auto* icon = dynamic_cast<eng::Node*>(object);
    BoardShooter* shooter = ShooterView_;
    if (!icon || !shooter || !BallParent) return;
    const int R = grid_->rowCount();
    // Keeps just the rows that exist. With 6 rows, a request for -1 to 1 gives 0 and 1, and -4 to
    // -2 gives an empty list.
    auto rows = [R](int from, int to) {
        std::vector<int> v;
        for (int r = from; r <= to; ++r)
            if (r >= 0 && r < R) v.push_back(r);
        return v;
    };
    // The groups are tried in this order, and the bottom row comes last. With 12 rows they are 8
    // to 10, 5 to 7, 2 to 4, and then 11.
    std::vector<std::vector<int>> groups = {rows(R - 4, R - 2), rows(R - 7, R - 5), rows(R - 10, R - 8),
                                            rows(R - 1, R - 1)};
    for (int n = 0; n < 2; ++n) {
        std::vector<BaseBall*> balls;
        for (size_t g = 0; g < groups.size() && balls.empty();) {
            if (groups[g].empty()) {
                ++g;
                continue;
            }
            const int i = eng::random_int(0, static_cast<int>(groups[g].size()) - 1);
            const int row = groups[g][static_cast<size_t>(i)];
            for (int c = 0; c < rowWidth(row) && c <= 10; ++c) {
                BaseBall* b = grid_->at(row, c);
                if (isKind(b, BaseBall::KIND_COLOR) && b->getLoongState() != 1) balls.push_back(b);
            }
            groups[g].erase(groups[g].begin() + i);
            // The groups outlive the first round. A hit in one of the first two empties the whole
            // group, so the second light ball must look elsewhere: after row 9 of 12 it turns to
            // rows 5 to 7.
            if (!balls.empty() && g < 2) groups[g].clear();
        }
        // The search gives up after emptying every group, so a further round would find nothing
        // either.
        if (balls.empty()) break;
        BaseBall* x = balls[static_cast<size_t>(eng::random_int(0, static_cast<int>(balls.size()) - 1))];
        BaseBall* light = BallFactory::createBall(static_cast<int>(BaseBall::KIND_LIGHTNING));
        if (!light) continue;
        light->setPos(kParkedCell);
        const eng::Vec2 p = shooter->convertToNodeSpace(
            icon->getParent() ? icon->getParent()->convertToWorldSpace(icon->getPosition())
                              : icon->getPosition());
        light->setPosition(p);
        // During the flight the light ball belongs to the shooter, so start and goal are both
        // converted to the shooter's space. It moves to BallParent on arrival.
        shooter->addChild(light);
        const eng::Vec2 to = shooter->convertToNodeSpace(BallParent->convertToWorldSpace(x->getPosition()));
        eng::BezierConfig curve;
        // Both control points sit on the centre line at 60 percent of the climb, so the path bows
        // towards the middle. Climbing from 0 to 1000 places them at height 600.
        curve.controlPoint_1 = curve.controlPoint_2 = eng::Vec2(0.f, p.y + (to.y - p.y) * 0.6f);
        curve.endPosition = to;
        eng::WeakRef<BaseBall> target(x);
        const _Pos cell = x->getPos();
        light->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.1f), eng::BezierTo::create((to - p).length() / 1000.f, curve),
            eng::CallFunc::create([this, light, target, cell]() {
                BaseBall* old = target.get();
                // The ball may have gone or moved meanwhile: a light ball takes only a cell it still holds.
                if (old && getBall(cell) == old && changeParentNode(light, BallParent, 0)) {
                    // The old ball leaves the grid first, and its knot state is copied before
                    // removeFromParent, which may destroy it.
                    setMapBall(cell, nullptr, true);
                    light->setPos(cell);
                    light->setKnotState(old->getKnotState());
                    old->setCloudState(0);
                    old->removeFromParent();
                    light->setPosition(cellCentre(cell.row, cell.col));
                    setMapBall(cell, light, true);
                    bindCircumBalls(light);
                    Audio::getInstance()->playEffect("audio/e_StartLightning");
                } else {
                    light->removeFromParent();
                }
            })));
    }
}

// The offset is measured from the board's resting origin, which stays unchanged here. Repeated
// offsets therefore do not add up, and an offset of zero brings the board back.
void GameBoard::onBigGoldOffset(const eng::Vec2& offset) {
    const eng::Vec2 to = ballParentOrigin + offset;
    runAction(eng::Sequence::create(eng::DelayTime::create(0.05f), eng::CallFunc::create([this, to]() {
                                        if (BallParent) BallParent->setPosition(to);
                                    })));
}
