// The board's match and drop resolution: same-colour groups, power chains, the clear step and the
// loose balls that fall.
#include "game/board/BoardMatch.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "game/balls/BaseBall.h"
#include "game/balls/GoldBigSubBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"
#include "game/board/GameBoard.h"
#include "utils/Global_Func.h"

using namespace board;

namespace {

constexpr int kBigGoldBlastZ = 100001;  // a +3 ball's clear draws above the balls
constexpr const char* kClearStepKey = "GameBoard::onClearBalls";

eng::NotificationCenter* noti() {
    return eng::NotificationCenter::getInstance();
}
}  // namespace

BoardGrid& BoardMatch::grid() const {
    return board_.grid();
}

// Balances the retain that each queued ball got, for balls whose fall no clear step has started
// yet.
BoardMatch::~BoardMatch() {
    for (BaseBall* b : dropQueue_) b->release();
}

// The check flags are one set of visited marks on the balls themselves, shared by the colour and
// drop searches, so a search that needs fresh marks wipes them first.
void BoardMatch::clearBallsVecCheck() {
    for (int r = 0; r < grid().rowCount() && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (grid().at(r, c)) grid().at(r, c)->setCheck(false);
}

// A ball with this flag anchors its whole group in getWillDropOverHeadBalls, so after the reset
// only the other anchors there can hold it.
void BoardMatch::clearNotDropBallsState() {
    for (int r = 0; r < grid().rowCount() && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (grid().at(r, c)) grid().at(r, c)->setNotDropState(false);
}

// Lining waves up by index lets chains from different sources play side by side. With 2 waves in
// `into` and 3 in `from`, waves 0 and 1 grow and wave 2 is moved to the end, so the total is 3
// steps, not 5.
void BoardMatch::mergeWaves(Waves& into, Waves&& from) {
    for (size_t i = 0; i < from.size(); ++i) {
        if (i < into.size())
            into[i].insert(into[i].end(), from[i].begin(), from[i].end());
        else
            into.push_back(std::move(from[i]));
    }
}

void BoardMatch::clearBalls(BaseBall* ball) {
    if (!ball) return;
    clearBallsVecCheck();
    // A shot needs a group of 3, itself included. With 0 the size test passes even for a lone
    // ball, so any other colour ball clears with whatever group it has.
    const int t = ball->getIsShooter() ? 3 : 0;
    // The colour search runs first because it may take the shot's life, and the power search tests
    // that life before charging the shot again for what it touched.
    mergeWaves(colorWaves_, getWillClearColorBallsVec(ball, t, true));
    mergeWaves(powerWaves_, getWillClearPowerBallsVec(ball, false));
    clearBallsVecCheck();
    // Both searches read the shooter flag, the power search also when wood or iron looks for the
    // shot beside it, so it is dropped only after them.
    ball->setIsShooter(false);
}

// Spreads breadth first from the ball: wave 0 is the ball, wave 1 its matching neighbours, wave 2
// theirs, and so on. With resetChecks false, balls already marked count as visited and the marks
// made here stay for the caller.
BoardMatch::Waves BoardMatch::getWillClearColorBallsVec(BaseBall* ball, int threshold, bool resetChecks) {
    Waves waves;
    if (!isKind(ball, BaseBall::KIND_COLOR)) return waves;
    if (resetChecks) clearBallsVecCheck();
    const int v = ball->getBallValue();
    // Colours joined are remembered so a group too small to clear leaves no ball marked.
    std::vector<std::pair<BaseBall*, int>> oldColors{{ball, ball->getClearColor()}};
    // Marked before the spread, or the first neighbour would find the starting ball again and
    // count it twice.
    ball->setCheck(true);
    ball->setClearColor(v);
    waves.push_back({ball});
    int n = 1;
    std::vector<_Pos> joined;
    for (size_t i = 0; i < waves.size(); ++i) {
        Wave next;
        for (BaseBall* b : waves[i])
            for (const _Pos& p : board_.getRingPosVec(b->getPos(), 1)) {
                BaseBall* o = grid().at(p.row, p.col);
                if (!o || o->getCheck()) continue;
                // Marked before the colour test, so a ball that does not match is looked at once
                // and not again from every side.
                o->setCheck(true);
                if (o->getLife() > 0 && o->getDefState() != 1 && isKind(o, BaseBall::KIND_COLOR) &&
                    (o->getBallValue() == v || o->getColorState() == v)) {
                    oldColors.emplace_back(o, o->getClearColor());
                    o->setClearColor(v);
                    joined.push_back(p);
                    next.push_back(o);
                    ++n;
                }
            }
        if (!next.empty()) waves.push_back(std::move(next));
    }
    if (resetChecks) clearBallsVecCheck();
    // For a shot with one match n is 2, below 3: both balls get their former clear colour back and
    // the caller has nothing to queue. No life has been taken up to here.
    if (n < threshold) {
        for (auto& [b, c] : oldColors) b->setClearColor(c);
        return {};
    }
    for (const _Pos& p : joined) grid().updateClearRecord(p);
    for (Wave& w : waves)
        for (BaseBall* b : w) {
            // A ball carrying a colour state loses no life in this pass, but it is still locked
            // and stays in its wave, so the clear step plays its hit.
            if (b->getColorState() == 0) b->loselife(false);
            b->setColorLockState(true);
            if (b->getLife() == 0) {
                ++clearedThisShot_;
                b->setClearState(true);
            }
        }
    return waves;
}

// Works out the group a shot would form if it landed on the tip's cell. It returns cells rather
// than balls and touches no life, colour or check flag; the grid is changed only for the length of
// the search and put back before returning.
std::vector<std::vector<_Pos>> BoardMatch::getSameColorBallPosVec(BaseBall* tip, int threshold) {
    std::vector<std::vector<_Pos>> waves;
    if (!tip || tip->getKindType() != BaseBall::KIND_COLOR) return waves;
    const _Pos start = tip->getPos();
    if (!inGrid(start)) return waves;
    // The air balls the shot will burst are out of the way of the group.
    std::vector<_Pos> lifted;
    // Each cell once: an air ball on the path can also stand beside the landing, and lifting it
    // twice would save the emptied cell and write the air ball out of the grid for good.
    auto lift = [&](_Pos p) {
        BaseBall* b = board_.getBall(p);
        if (b && isKind(b, BaseBall::KIND_ALPHA) && b->getDefState() != 1 &&
            std::find(lifted.begin(), lifted.end(), p) == lifted.end())
            lifted.push_back(p);
    };
    for (BaseBall* a : board_.getAirBallsOnPath())
        if (a) lift(a->getPos());
    lift(start);
    for (const _Pos& p : board_.getRingPosVec(start, 1)) lift(p);
    std::vector<BaseBall*> saved;
    // `saved` runs parallel to `lifted`. From here to the loop that puts the balls back there must
    // be no early return, or the lifted balls would be missing from the grid.
    for (const _Pos& p : lifted) {
        saved.push_back(grid().at(p.row, p.col));
        grid().put(p.row, p.col, nullptr);
    }
    const int v = tip->getBallValue();
    // One byte per cell at row * kMaxCols + col takes the place of the balls' check flags, so this
    // search can't disturb marks another search is using.
    std::vector<unsigned char> seen(static_cast<size_t>(kMaxRows * kMaxCols), 0);
    auto mark = [&](_Pos p) -> unsigned char& { return seen[static_cast<size_t>(p.row * kMaxCols + p.col)]; };
    // The landing cell opens the group without being looked up, since the tip need not be in the
    // grid yet.
    waves.push_back({start});
    mark(start) = 1;
    size_t n = 1;
    for (size_t i = 0; i < waves.size(); ++i) {
        std::vector<_Pos> next;
        for (const _Pos& c : waves[i])
            for (const _Pos& p : board_.getRingPosVec(c, 1)) {
                BaseBall* o = grid().at(p.row, p.col);
                if (!o || mark(p)) continue;
                if (o->getDefState() != 1 && isKind(o, BaseBall::KIND_COLOR) &&
                    (o->getBallValue() == v || o->getColorState() == v)) {
                    mark(p) = 1;
                    next.push_back(p);
                    ++n;
                }
            }
        // Added only after the loops over waves[i] have ended, because growing the vector may move
        // its waves and leave those loops reading freed memory.
        if (!next.empty()) waves.push_back(std::move(next));
    }
    for (size_t i = 0; i < lifted.size(); ++i) grid().put(lifted[i].row, lifted[i].col, saved[i]);
    if (n < static_cast<size_t>(threshold)) waves.clear();
    return waves;
}

// A ball that survives the strike still joins the wave, so its hit is played. One already at zero
// life is turned away, which stops two neighbouring bombs from setting each other off without end.
// A ball with negative life joins without losing any.
void BoardMatch::strike(BaseBall* b, Wave& next) {
    if (!b || b->getLife() == 0) return;
    if (b->getLife() > 0) {
        b->loselife(true);
        if (b->getLife() == 0) {
            b->setSeckillState(true);
            b->setDieOprate(true);
        }
    }
    next.push_back(b);
}

// Builds the waves in two stages: first what the ball itself sets off, which depends on whether it
// is the shot and whether it is a colour ball, then the chains that grow out of the last of those
// waves.
BoardMatch::Waves BoardMatch::getWillClearPowerBallsVec(BaseBall* ball, bool takeAll) {
    Waves waves;
    if (!ball) return waves;
    if (takeAll) {
        ball->setLife(1);
        ball->setDieOprate(true);
    }
    // A prop hit strips the layered states and leaves one life, so the ball is then handled as a
    // bare one.
    if (ball->getPropHit()) {
        ball->setDefState(0);
        ball->setRandState(0);
        ball->setIceState(0);
        ball->setCloudState(0);
        ball->setColorState(0);
        ball->setKnotState(0);
        ball->setLife(1);
        ball->setDieOprate(true);
    }
    if (!ball->getIsShooter()) {
        // A colour ball that is not the shot sets off nothing here; its group is the work of
        // getWillClearColorBallsVec.
        if (isKind(ball, BaseBall::KIND_COLOR)) return waves;
        ball->loselife(false);
        waves.push_back({ball});
    } else if (isKind(ball, BaseBall::KIND_COLOR)) {
        // Wave 0 is kept for the shot even when it stays empty, so the balls it touched sit in
        // wave 1 and play one step after the shot's own colour wave.
        waves.emplace_back();
        Wave hits;
        bool costsShot = false;
        for (const _Pos& p : board_.getRingPosVec(ball->getPos(), 1)) {
            BaseBall* n = grid().at(p.row, p.col);
            if (!n || n == ball || isKind(n, BaseBall::KIND_COLOR) || isKind(n, BaseBall::KIND_DRAW))
                continue;
            const int k = n->getKindType();
            // A hit on an outer part counts against the ball at the centre. A shot touching two
            // parts calls loselife on the centre twice but queues it once, so its hit plays once.
            if (k == BaseBall::KIND_GOLD_BIG_SUB) {
                auto* sub = dynamic_cast<GoldBigSubBall*>(n);
                BaseBall* c = sub ? board_.getBall(sub->getCenterPos()) : nullptr;
                if (isKind(c, BaseBall::KIND_GOLD_BIG)) {
                    c->loselife(false);
                    if (std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
                }
            } else {
                n->loselife(false);
                hits.push_back(n);
            }
            if (k == BaseBall::KIND_GOLD_SMALL || k == BaseBall::KIND_GOLD_BIG ||
                k == BaseBall::KIND_GOLD_BIG_SUB || k == BaseBall::KIND_ARROW || k == BaseBall::KIND_WOOD)
                costsShot = true;
        }
        // The shot may already have died with its colour group; then it is neither charged nor
        // queued a second time.
        if (costsShot && ball->getLife() > 0) {
            ball->loselife(false);
            waves[0].push_back(ball);
        }
        if (!hits.empty()) waves.push_back(std::move(hits));
    } else {
        ball->loselife(false);
        waves.push_back({ball});
    }
    // Chains: dying power balls strike around them, wood and iron cost the shot a life.
    for (size_t i = waves.size() - 1; i < waves.size(); ++i) {
        Wave next;
        for (size_t j = 0; j < waves[i].size(); ++j) {
            BaseBall* b = waves[i][j];
            if (!b) continue;
            const int k = b->getKindType();
            // Energy, bomb and lightning act only once their life is zero, reaching two rings, one
            // ring and their whole row. If a bomb in wave 1 dies beside a lightning ball with one
            // life left, that ball goes into wave 2 and strikes its row into wave 3.
            if (k == BaseBall::KIND_ENERGY && b->getLife() == 0) {
                for (int radius = 1; radius <= 2; ++radius)
                    for (BaseBall* o : board_.getRoundBalls(b, radius)) strike(o, next);
            } else if (k == BaseBall::KIND_BOMB && b->getLife() == 0) {
                for (BaseBall* o : board_.getRoundBalls(b, 1)) strike(o, next);
            } else if (k == BaseBall::KIND_LIGHTNING && b->getLife() == 0) {
                const int r = b->getPos().row;
                for (int c = 0; c < kMaxCols; ++c)
                    if (BaseBall* o = board_.getBall(_Pos(r, c)); o && o != b) strike(o, next);
            } else if (k == BaseBall::KIND_WOOD || k == BaseBall::KIND_IRON) {
                for (BaseBall* o : board_.getRoundBalls(b, 1))
                    if (o->getLife() != 0 && o->getIsShooter()) {
                        o->loselife(false);
                        grid().updateClearRecord(o->getPos());
                        next.push_back(o);
                    }
            }
        }
        if (!next.empty()) waves.push_back(std::move(next));
        if (waves.size() > static_cast<size_t>(kMaxRows * kMaxCols))
            break;  // every ball at most once per life
    }
    // Deaths are read after the chains have ended, since a ball queued alive in one wave may be
    // killed by a later one.
    for (Wave& w : waves)
        for (BaseBall* b : w)
            if (b && b->getLife() == 0) {
                ++clearedThisShot_;
                b->setClearState(true);
            }
    return waves;
}

void BoardMatch::startClearBalls() {
    // Both are asked because the clear step can set the flag on its own, and the flag alone does
    // not prove that a timer runs. When one does, returning keeps its interval from starting over.
    if (GameBoard::clearStepScheduled && board_.isScheduled(kClearStepKey)) return;
    GameBoard::clearStepScheduled = true;
    board_.schedule([board = &board_](float dt) { board->onClearBalls(dt); }, board_.getClearInterval(),
                    kClearStepKey);
}

void BoardMatch::stopClearBalls() {
    board_.unschedule(kClearStepKey);
    GameBoard::clearStepScheduled = false;
}

// Plays the front colour wave, then the front power wave, then starts the falls queued by earlier
// steps, and last looks for balls that have just come loose. While a sprite is in flight the step
// does nothing and the queues wait.
void BoardMatch::onClearBalls2() {
    if (flyingSprites_ > 0) return;
    GameData* data = GameData::getInstance();
    // Counted at most once until resetShotClears, so a shot that clears ten balls over four steps
    // adds one to the combo.
    if (!comboCounted_ && clearedThisShot_ >= 1) {
        data->setComboNum(data->getComboNum() + 1);
        comboCounted_ = true;
    }
    std::vector<BaseBall*> removed;
    auto takeOut = [&](BaseBall* b) {
        b->setLocalZOrder(isKind(b, BaseBall::KIND_ADD3) ? kBigGoldBlastZ : GameBoard::cls_zoder);
        board_.resetBall(b->getPos(), true);
        removed.push_back(b);
    };
    // Handles balls of the wave that lived through their hit but no longer hold on: they fall at
    // once instead of going through the drop queue. The cell test skips a ball that has already
    // left the grid.
    auto dropLoose = [&](const Wave& wave) {
        for (BaseBall* b : wave) {
            if (!b || b->getDieState() || board_.getBall(b->getPos()) != b) continue;
            if (!board_.isHeadOverBall(b)) continue;
            b->playDropBallAnim();
            board_.resetBall(b->getPos(), true);
            removed.push_back(b);
        }
    };
    if (!colorWaves_.empty()) {
        // Small gold balls hit from this loop join the front power wave, which is played further
        // down in this same step.
        Wave wave = std::move(colorWaves_.front());
        colorWaves_.pop_front();
        for (BaseBall* b : wave) {
            if (!b || b->getDieState()) continue;
            b->playHitAnim();
            if (b->getIsHit()) {
                b->setIsHit(false);
                clearAroundCloudStates(b->getPos());
                if (!isKind(b, BaseBall::KIND_GOLD_SMALL)) clearAroundGoldBalls(b->getPos());
            }
            // A survivor posts the add and, 0.1 seconds later, the matching sub; the two must stay
            // paired for whoever counts them.
            if (!b->getDieState()) {
                noti()->postNotification("game_add_clear_ball");
                delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.1f, &board_);
            } else {
                takeOut(b);
            }
            noti()->postNotification("ball_convert_to_color_ball", b);
        }
        dropLoose(wave);
    }
    if (!powerWaves_.empty()) {
        Wave wave = std::move(powerWaves_.front());
        // Popped before the loop, so balls that the loop adds with addToFirstPowerWave land in the
        // following wave and play in the next step, not in the one being walked.
        powerWaves_.pop_front();
        for (BaseBall* b : wave) {
            if (!b) continue;
            if (b->getDieState()) {
                // A part that died earlier may still occupy its cell; emptying it here stops it
                // from holding up other balls.
                if (isKind(b, BaseBall::KIND_GOLD_BIG_SUB) && board_.getBall(b->getPos()) == b)
                    board_.resetBall(b->getPos(), true);
                continue;
            }
            b->playHitAnim();
            if (b->getIsHit()) {
                b->setIsHit(false);
                clearAroundCloudStates(b->getPos());
            }
            if (!b->getDieOprate()) {
                noti()->postNotification("game_add_clear_ball");
                delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.1f, &board_);
            }
            if (!b->getDieState()) continue;
            const int k = b->getKindType();
            b->setLocalZOrder(isKind(b, BaseBall::KIND_ADD3) ? kBigGoldBlastZ : GameBoard::cls_zoder);
            if (k < 22 && k != BaseBall::KIND_GOLD_BIG_SUB) board_.resetBall(b->getPos(), true);
            // The cell is copied because the ball may be gone when the blast runs 0.83 seconds
            // later. The sub notice follows 0.42 seconds after that, so the add stays open for
            // 1.25 seconds in total.
            if (k == BaseBall::KIND_GOLD_BIG) {
                const _Pos centre = b->getPos();
                noti()->postNotification("game_add_clear_ball");
                board_.runAction(eng::Sequence::create(
                    eng::DelayTime::create(0.83f),
                    eng::CallFunc::create([board = &board_, centre]() { board->clearAllBalls(centre); }),
                    eng::DelayTime::create(0.42f),
                    eng::CallFunc::create([]() { noti()->postNotification("game_sub_clear_ball"); })));
            }
            // A dying outer part passes its death on to the centre: it gets a life back and the
            // centre is set to die in the next step. Without a centre only the part's own cell is
            // emptied.
            if (k == BaseBall::KIND_GOLD_BIG_SUB) {
                b->setLife(1);
                auto* sub = dynamic_cast<GoldBigSubBall*>(b);
                BaseBall* c = sub ? board_.getBall(sub->getCenterPos()) : nullptr;
                if (!c) {
                    board_.resetBall(b->getPos(), true);
                } else {
                    c->setLife(0);
                    c->setSeckillState(true);
                    c->setDieOprate(true);
                    addToFirstPowerWave(c);
                }
                continue;
            }
            removed.push_back(b);
        }
        dropLoose(wave);
    }
    if (!removed.empty()) {
        // Falls below and removals in later steps get a lower z order than the balls just taken
        // out, so they draw beneath them.
        --GameBoard::cls_zoder;
        GameBoard::clearStepScheduled = true;
    }
    if (!dropQueue_.empty()) {
        GameBoard::dropsPending = true;
        std::vector<BaseBall*> falling;
        // Swapped out first, so the queue is empty while falls start and a ball queued meanwhile
        // waits for the next step. Each release answers the retain made when the ball was queued.
        falling.swap(dropQueue_);
        for (BaseBall* b : falling) {
            b->setLocalZOrder(GameBoard::cls_zoder);
            b->playDropBallAnim();
            b->release();
        }
    }
    // Comes last because it refills the drop queue: balls loosened by this step start to fall one
    // step later.
    if (!removed.empty()) updateDropBalls(removed);
}

void BoardMatch::clearAroundGoldBalls(_Pos cell) {
    for (int d = 0; d < kCircumCount; ++d) {
        BaseBall* n = board_.getBall(neighbourCell(cell, d));
        // Skipping balls without life keeps one that is already dying from being queued again by a
        // second neighbour.
        if (!isKind(n, BaseBall::KIND_GOLD_SMALL) || n->getLife() <= 0) continue;
        n->loselife(false);
        addToFirstPowerWave(n);
    }
}

void BoardMatch::clearAroundCloudStates(_Pos cell) {
    for (int d = 0; d < kCircumCount; ++d)
        if (BaseBall* n = board_.getBall(neighbourCell(cell, d)))
            if (n->getCloudState() >= 1) n->setCloudState(0);
}

// A knot needs something to tie to: a knotted ball with no neighbours is not tied, while a plain
// ball beside a knotted one is.
bool BoardMatch::isTied(BaseBall* ball) const {
    if (!ball) return false;
    const _Pos p = ball->getPos();
    for (int d = 0; d < kCircumCount; ++d) {
        const BaseBall* n = board_.getBall(neighbourCell(p, d));
        if (!n) continue;
        if (ball->getKnotState() || n->getKnotState()) return true;
    }
    return false;
}

bool BoardMatch::waitClear(BaseBall* ball) const {
    for (const Waves* q : {&colorWaves_, &powerWaves_})
        for (const Wave& w : *q)
            if (std::find(w.begin(), w.end(), ball) != w.end()) return true;
    return false;
}

// Empty waves do not count as work, but a wave whose balls were all forgotten still holds null
// entries and counts until a step takes it. The drop queue is not asked.
bool BoardMatch::isClearBallsFinish() const {
    if (board_.getWaitClearBallCount() > 0 || flyingSprites_ > 0) return false;
    for (const Waves* q : {&colorWaves_, &powerWaves_})
        for (const Wave& w : *q)
            if (!w.empty()) return false;
    return true;
}

void BoardMatch::updateDropBalls(const std::vector<BaseBall*>& removed) {
    if (removed.empty()) return;
    for (BaseBall* b : getWillDropOverHeadBalls(removed)) {
        // The cell is emptied now although the fall starts later, so other searches no longer find
        // the ball there.
        if (board_.getBall(b->getPos()) == b) board_.resetBall(b->getPos(), true);
        if (std::find(dropQueue_.begin(), dropQueue_.end(), b) != dropQueue_.end()) continue;
        b->retain();  // held until its fall starts in the next clear step
        dropQueue_.push_back(b);
    }
    std::vector<BaseBall*> power;
    // Moved to a local list because handling one of these balls may lead to another drop search,
    // which clears the member.
    power.swap(dropPowerBalls_);
    for (BaseBall* b : power) board_.dealDropPowerBall(b);  // the board's, which a goal may take over
}

// Starts from the removed balls that still live and the neighbours of all removed ones, since only
// around them can support have been lost. From each it floods through touching balls; a group that
// meets no anchor is loose and is split into balls that fall and balls that burst.
std::vector<BaseBall*> BoardMatch::getWillDropOverHeadBalls(const std::vector<BaseBall*>& removed) {
    std::vector<BaseBall*> result;
    if (removed.empty() || !removed.front()) return result;
    const bool squeeze = removed.front()->getSqueezeState();
    dropPowerBalls_.clear();
    clearBallsVecCheck();
    std::vector<BaseBall*> candidates;
    for (BaseBall* r : removed) {
        if (!r) continue;
        if (r->getLife() > 0 && !r->getCheck()) {
            r->setCheck(true);
            candidates.push_back(r);
        }
    }
    for (BaseBall* r : removed) {
        if (!r) continue;
        for (int d = 0; d < kCircumCount; ++d) {
            BaseBall* n = board_.getBall(neighbourCell(r->getPos(), d));
            if (!n || n->getCheck()) continue;
            // Row 0 holds itself, and a ball waiting in a clear wave is left to that wave, so
            // neither is worth a search.
            if (n->getPos().row > 0 && !n->getNotDropState() && !n->getDieState() && !waitClear(n)) {
                n->setCheck(true);
                candidates.push_back(n);
            }
        }
    }
    clearBallsVecCheck();
    // Knotted balls and everything joined to them are held.
    for (int r = 0; r < grid().rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            BaseBall* k = grid().at(r, c);
            if (!k || !k->getKnotState() || k->getCheck()) continue;
            std::vector<BaseBall*> group{k};
            k->setCheck(true);
            for (size_t i = 0; i < group.size(); ++i)
                for (int d = 0; d < kCircumCount; ++d) {
                    BaseBall* n = board_.getBall(neighbourCell(group[i]->getPos(), d));
                    if (n && !n->getCheck()) {
                        n->setCheck(true);
                        group.push_back(n);
                    }
                }
            if (group.size() == 1) k->setCheck(false);  // a lone knot holds nothing
        }
    // The held marks are copied out by cell because the check flags are wiped and used again for
    // each candidate below.
    std::vector<unsigned char> heldMarks(static_cast<size_t>(kMaxRows * kMaxCols), 0);
    for (int r = 0; r < grid().rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (grid().at(r, c) && grid().at(r, c)->getCheck())
                heldMarks[static_cast<size_t>(r * kMaxCols + c)] = 1;
    for (BaseBall* cand : candidates) {
        const _Pos cp = cand->getPos();
        // Zero life also means that an earlier candidate's group already took this ball: for five
        // loose balls touching each other, the first search settles all five.
        if (cand->getLife() == 0 || cp.row == 0 || board_.getBall(cp) != cand) continue;
        if (inGrid(cp) && heldMarks[static_cast<size_t>(cp.row * kMaxCols + cp.col)]) continue;
        if (cand->getKnotState()) {
            bool tied = false;
            for (int d = 0; d < kCircumCount; ++d)
                if (BaseBall* n = board_.getBall(neighbourCell(cp, d)); n && n->getLife() > 0) tied = true;
            if (tied) continue;
        }
        clearBallsVecCheck();
        std::vector<BaseBall*> group{cand};
        cand->setCheck(true);
        bool held = false;
        for (size_t i = 0; i < group.size() && !held; ++i) {
            BaseBall* g = group[i];
            const _Pos gp = g->getPos();
            // One anchor holds the whole group. A candidate in row 3 joined through rows 2 and 1
            // to a ball in row 0 stays up. A dying ball still in the grid holds too; its own
            // removal brings the next search.
            if (gp.row == 0 || g->getNotDropState() || g->getLife() == 0 ||
                (g->getKnotState() && isTied(g)) ||
                (inGrid(gp) && heldMarks[static_cast<size_t>(gp.row * kMaxCols + gp.col)])) {
                held = true;
                break;
            }
            for (int d = 0; d < kCircumCount; ++d) {
                BaseBall* n = board_.getBall(neighbourCell(gp, d));
                if (n && !n->getCheck()) {
                    n->setCheck(true);
                    group.push_back(n);
                }
            }
        }
        clearBallsVecCheck();
        if (held) continue;
        for (BaseBall* g : group) {
            if (board_.getBall(g->getPos()) != g) continue;
            g->setSqueezeState(squeeze);
            // Such a ball keeps its life and its cell for now; updateDropBalls hands it to the
            // board so that it bursts.
            const bool supports = g->getSupportDropClear() && g->getDefState() != 1;
            if (!supports) {
                // Balls already marked as cleared, tied by a knot or waiting in a wave are passed
                // over, so none is taken out by two routes.
                if (!g->getClearState() && !isTied(g) && !waitClear(g)) {
                    g->setLife(0);
                    grid().updateClearRecord(g->getPos());
                    if (std::find(result.begin(), result.end(), g) == result.end()) result.push_back(g);
                }
            } else if (std::find(dropPowerBalls_.begin(), dropPowerBalls_.end(), g) ==
                       dropPowerBalls_.end()) {
                dropPowerBalls_.push_back(g);
            }
        }
    }
    return result;
}

// The ball's chain is merged from wave 0, so it begins with the next power wave played. A squeeze
// state is handed on to every ball the chain hits.
void BoardMatch::dealDropPowerBall(BaseBall* ball) {
    if (!ball) return;
    ball->setSeckillState(true);
    Waves waves = getWillClearPowerBallsVec(ball, false);
    if (ball->getSqueezeState())
        for (Wave& w : waves)
            for (BaseBall* b : w)
                if (b) b->setSqueezeState(true);
    mergeWaves(powerWaves_, std::move(waves));
}

void BoardMatch::queueDropBall(BaseBall* ball) {
    // The test comes before the retain, so each queued ball has one retain for the one release the
    // clear step gives it.
    if (std::find(dropQueue_.begin(), dropQueue_.end(), ball) != dropQueue_.end()) return;
    ball->retain();  // held until its fall starts in the next clear step
    dropQueue_.push_back(ball);
}

void BoardMatch::addToFirstPowerWave(BaseBall* ball) {
    if (powerWaves_.empty())
        powerWaves_.push_back({ball});
    else
        powerWaves_.front().push_back(ball);
}

// With one wave queued and a count of 3, two empty ones are added, which makes index 2 valid for
// addToPowerWave.
void BoardMatch::openPowerWaves(size_t count) {
    while (powerWaves_.size() < count) powerWaves_.emplace_back();
}

// Entries are set to null, not erased, so waves keep their sizes while someone may be walking
// them; the clear step skips nulls. Balls are matched by the position they carry, so this must run
// before that position changes.
void BoardMatch::forgetCell(_Pos cell) {
    for (Waves* q : {&colorWaves_, &powerWaves_})
        for (Wave& w : *q)
            for (BaseBall*& b : w)
                if (b && b->getPos() == cell) b = nullptr;
}
