/*
 * Drives single ball rules first as plain functions and then as play on a real GameBoard. A board
 * test builds a map, starts one hit through clearBalls() or a booster call, reads the power waves
 * at once if it cares which cells were hit, and then steps frames until the board rests before it
 * looks at what is left. The waves have to be read before stepping, since they describe work still
 * to be done. SpriteFlyMgr is a singleton shared by the tests, so its weight table is set before a
 * spirit flies and reset afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "BoardFixture.h"
#include "engine/platform/Random.h"
#include "engine/scene/Sprite.h"
#include "game/balls/ArrowBall.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BlackHoleBall.h"
#include "game/balls/ForceBall.h"
#include "game/balls/GoldBigBall.h"
#include "game/balls/HelmBall.h"
#include "game/balls/SlabstoneBall.h"
#include "game/balls/SpriteBall.h"
#include "game/board/SpriteFlyMgr.h"
#include "ui/base/CsbNode.h"
#include "ui/game/ShooterView.h"

// Wood, arrows, helms, black holes, spirits, force and +3 balls, the bursting balls and the boosters,
// each on a small board written as the level sources write them: what each one hits, and that every
// turn it takes part in ends with the board's clear and fall counters back at zero.

namespace {
eng::NotificationCenter* nc() {
    return eng::NotificationCenter::getInstance();
}
// Drops order and duplicates, for checks where only the covered cells matter. Where the walking
// order is part of the rule, the vectors are compared directly.
std::set<std::pair<int, int>> cellsOf(const std::vector<_Pos>& v) {
    std::set<std::pair<int, int>> s;
    for (const _Pos& p : v) s.insert({p.row, p.col});
    return s;
}
}  // namespace

// --- rules of single balls, no board ----------------------------------------------------------------

TEST(KindRules, ArrowsFlipBetweenMirroredDirections) {
    // The pairs swap left and right and keep up or down. In the ArrowLine cases below 0 is left, 3
    // right, 2 upper-right and 5 lower-left, which makes 1 upper-left and 4 lower-right.
    const std::pair<int, int> cases[] = {{0, 3}, {3, 0}, {1, 2}, {2, 1}, {4, 5}, {5, 4}};
    for (auto [from, to] : cases) EXPECT_EQ(ArrowBall::flippedValue(from), to) << from;
}

struct PartnerCase {
    int kind, value;
    _Pos at;
    std::vector<_Pos> partners;
};
class Partners : public eng_test::EngineFixture, public ::testing::WithParamInterface<PartnerCase> {};
TEST_P(Partners, MultiCellBallsListTheirPartnerCells) {
    const PartnerCase c = GetParam();
    BaseBall* ball = BallFactory::createBall(c.kind | (c.value << 6));
    ASSERT_NE(ball, nullptr);
    ball->setPos(c.at);
    std::vector<_Pos> got;
    // At most one of the two casts succeeds, so the second cannot overwrite the first. A ball of
    // another class would leave the list empty. The comparison is of vectors, so the order of the
    // partners counts too.
    if (auto* slab = dynamic_cast<SlabstoneBall*>(ball)) got = slab->getSubPosOffsetVec();
    if (auto* coin = dynamic_cast<GoldBigBall*>(ball)) got = coin->getSubPosOffsetVec();
    EXPECT_EQ(got, c.partners);
}
// Odd rows sit half a column to the right, so a diagonal step depends on the row's parity. The
// slab of value 1 runs from upper-left to lower-right: from (4,5) that is (3,4) and (5,5), from
// (5,5) it is (4,5) and (6,6). The big coin covers all six neighbours of its centre.
INSTANTIATE_TEST_SUITE_P(
    SlabAndBigCoin, Partners,
    ::testing::Values(PartnerCase{16, 0, {4, 5}, {{4, 4}, {4, 6}}},
                      PartnerCase{16, 1, {4, 5}, {{3, 4}, {5, 5}}},
                      PartnerCase{16, 1, {5, 5}, {{4, 5}, {6, 6}}},
                      PartnerCase{20, 0, {2, 3}, {{2, 2}, {1, 2}, {1, 3}, {2, 4}, {3, 3}, {3, 2}}},
                      PartnerCase{20, 0, {3, 3}, {{3, 2}, {2, 3}, {2, 4}, {3, 4}, {4, 4}, {4, 3}}}));

TEST(KindRules, TheForceRingsWalkFromTheLeftAndKeepToTheGrid) {
    // Ring 1 of an even-row cell, in walking order: lower-left first, the left cell last.
    EXPECT_EQ(ForceBall::aroundPosVec({4, 5}, 1),
              (std::vector<_Pos>{{5, 4}, {5, 5}, {4, 6}, {3, 5}, {3, 4}, {4, 4}}));
    // An odd row sits half a column to the right.
    EXPECT_EQ(cellsOf(ForceBall::aroundPosVec({3, 5}, 1)),
              cellsOf({{3, 4}, {2, 5}, {2, 6}, {3, 6}, {4, 6}, {4, 5}}));
    // Row 0, column 0: nothing above the board or left of it.
    EXPECT_EQ(cellsOf(ForceBall::aroundPosVec({0, 0}, 1)), cellsOf({{0, 1}, {1, 0}}));
    EXPECT_EQ(cellsOf(ForceBall::aroundPosVec({0, 0}, 2)), cellsOf({{0, 2}, {1, 1}, {2, 0}, {2, 1}}));
    // Column 10 of an even row: the odd rows beside it end at column 9.
    EXPECT_EQ(cellsOf(ForceBall::aroundPosVec({4, 10}, 1)), cellsOf({{4, 9}, {3, 9}, {5, 9}}));
    // Away from the edges ring n has 6 * n cells, so ring 2 has 12 and ring 1 has 6. Near an edge
    // the cells outside the grid are left out, not clamped, which is why the corner lists above
    // are shorter.
    EXPECT_EQ(ForceBall::aroundPosVec({10, 5}, 2).size(), 12u);
    // Deep rows are rings too: the whole grid is recoloured, not only its first 200 rows.
    EXPECT_EQ(ForceBall::aroundPosVec({250, 5}, 1).size(), 6u);
}

// The return value tells whether the text was an array at all, not whether it held a usable entry.
// The third case still returns true with an empty table: a number, a string, a missing gravity, a
// missing type, a quoted type and a fractional gravity are each skipped. In the fourth, type 1
// appears twice and ends with 5.
TEST(SpriteFlyTable, ReadsOnlyWellFormedEntriesAndTheLastOneWins) {
    SpriteFlyMgr* mgr = SpriteFlyMgr::getInstance(true);
    struct Case {
        const char* text;
        bool loaded;
        std::map<int, int> weights;
    } cases[] = {
        {"", false, {}},
        {"{\"type\": 1, \"gravity\": 3}", false, {}},
        {"[1, \"x\", {\"type\": 1}, {\"gravity\": 2}, {\"type\": \"1\", \"gravity\": 2}, {\"type\": 1, "
         "\"gravity\": 2.5}]",
         true,
         {}},
        {"[{\"type\": 1, \"gravity\": 3}, {\"type\": 4, \"gravity\": 7}, {\"type\": 1, \"gravity\": 5}]",
         true,
         {{1, 5}, {4, 7}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mgr->parse(c.text), c.loaded) << c.text;
        EXPECT_EQ(mgr->getTypeWeights(), c.weights) << c.text;
    }
    SpriteFlyMgr::getInstance(true);
}

class SpriteFlyPick : public eng_test::EngineFixture {};
TEST_F(SpriteFlyPick, DrawsByWeightAndNeverAnUnweightedKind) {
    SpriteFlyMgr* mgr = SpriteFlyMgr::getInstance(true);
    ASSERT_TRUE(mgr->parse("[{\"type\": 1, \"gravity\": 2}, {\"type\": 4, \"gravity\": 1}]"));
    BaseBall* colour = BallFactory::createBall(kindOf("R"));
    BaseBall* wood = BallFactory::createBall(kindOf("W"));
    BaseBall* stone = BallFactory::createBall(kindOf("S"));
    EXPECT_EQ(mgr->getHitBall({}), nullptr);
    // Having candidates is not enough: a list in which no ball has a weight gives null, the same
    // as an empty list, so a caller has to handle null in both cases.
    EXPECT_EQ(mgr->getHitBall({stone}), nullptr);  // no weight at all: no target
    int colours = 0;
    for (int i = 0; i < 3000; ++i) {
        BaseBall* hit = mgr->getHitBall({stone, colour, wood});
        ASSERT_TRUE(hit == colour || hit == wood);
        colours += hit == colour;
    }
    // Weights 2 and 1 give the colour ball 2/3 of the draws. Over 3000 draws the standard
    // deviation is about 0.009, so a tolerance of 0.04 is more than four deviations wide and a
    // chance failure is very unlikely.
    EXPECT_NEAR(colours / 3000.0, 2.0 / 3.0, 0.04);
    SpriteFlyMgr::getInstance(true);
}

TEST_F(SpriteFlyPick, TheShippedTableIsReadAtStartUp) {
    SpriteFlyMgr* mgr = SpriteFlyMgr::getInstance(true);
    // The search path has to be in place before init(), which reads the table from the assets. The
    // callback is expected to have run by the time init() returns, as no frame is stepped in
    // between.
    eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/");
    bool called = false;
    mgr->init([&called]() { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(mgr->getLoaded());
    EXPECT_GT(mgr->getTypeWeights().at(BaseBall::KIND_COLOR), 0);
    // Spirit balls carry no weight in the table, so a freed spirit cannot pick another spirit ball
    // as its target.
    EXPECT_EQ(mgr->getTypeWeights().count(BaseBall::KIND_SPRITE), 0u);
    SpriteFlyMgr::getInstance(true);
}

// --- on the board -----------------------------------------------------------------------------------

class BallRules : public BoardFixture {
protected:
    void TearDown() override {
        // The weights outlive the board, so without this reset a table of stones only would decide
        // targets in whichever test runs next.
        SpriteFlyMgr::getInstance(true);
        BoardFixture::TearDown();
    }
    // A board of the map with its clear step running, as in play, but no shooter unless asked.
    GameBoard* board(const std::vector<std::string>& rows, bool withShooter = false, int target = 0) {
        // The last argument decides whether the level's opening is played. Without it no shooter
        // comes in, and the block below has to do by hand what the opening would have done: place
        // the ball layer and start the clear step.
        makeBoard(rows, target, {kindOf("R")}, withShooter);
        if (!withShooter) {
            // The ball layer where the opening puts it, so the top rows are on screen.
            const float y = board_->getLatestMapPositionY();
            // Current and target height get the same value, so the layer has no distance left to
            // scroll.
            GameBoardTestAccess::mapY(board_) = y;
            GameBoardTestAccess::mapTargetY(board_) = y;
            board_->setRollPositionY(y);
            board_->setBallParentOrginPosition(eng::Vec2(0.f, y));
            board_->startClearBalls();
        }
        return board_;
    }
    // Puts the booster on the ball layer without writing it into the grid. The cell may therefore
    // hold a map ball as well, and that ball is the one getBall() returns for it.
    BaseBall* booster(int kind, _Pos cell) {
        BaseBall* b = BallFactory::createBall(kind);
        board_->getBallParent()->addChild(b);
        b->setPos(cell);
        b->setPosition(board::cellCentre(cell.row, cell.col));
        return b;
    }
    // Everything the power waves hold, but the booster ball itself.
    std::set<std::pair<int, int>> hitCells(BaseBall* except) {
        // Call this right after the hit and before any step, while the waves are still filled.
        // Entries may be null and are skipped.
        std::set<std::pair<int, int>> s;
        for (const auto& w : board_->getPowerWaves())
            for (BaseBall* b : w)
                if (b && b != except) s.insert({b->getPos().row, b->getPos().col});
        return s;
    }
    // Steps until nothing clears, falls or flies (at most `seconds`); true when the board is at rest.
    bool rest(float seconds = 6.f) {
        // One step is a sixtieth of a second. The i > 90 condition demands at least 92 steps,
        // about a second and a half, so that a quiet moment before a delayed clear or flight is
        // not taken for rest. It also means that a limit below that time can only return false.
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            step();
            if (board_->isClearBallsFinish() && board_->getDropCount() == 0 &&
                board_->getDropQueue().empty() && board_->getFlyingSprites() <= 0 &&
                board_->getWaitingSpriteCount() == 0 && i > 90)
                return true;
        }
        return false;
    }
    // Counters at zero are not proof enough, since a missing add and a stray sub can cancel out;
    // the log is searched as well for a sub that had no add.
    void expectBarrierAtZero(const char* what) {
        EXPECT_TRUE(rest()) << what;
        EXPECT_EQ(board_->getWaitClearBallCount(), 0) << what;
        EXPECT_EQ(board_->getDropCount(), 0) << what;
        EXPECT_EQ(logCount("never started"), 0) << what;  // no sub without its add
    }
};

struct AreaCase {
    const char* name;
    std::vector<std::string> map;
    int kind;
    _Pos at;
    std::vector<_Pos> hit;  // every cell the booster hits; they are all empty afterwards
    // A cell may be listed here and in hit as well: the ball there is hit but survives, like the
    // two-colour ball. Such cells are left out of the check for emptiness.
    std::vector<_Pos> stay;
};
class BoosterArea : public BallRules, public ::testing::WithParamInterface<AreaCase> {};
TEST_P(BoosterArea, ClearsItsAreaAndEndsWithTheBarrierAtZero) {
    const AreaCase c = GetParam();
    board(c.map);
    BaseBall* b = booster(c.kind, c.at);
    switch (c.kind) {
        case BaseBall::KIND_PROP_LIGHTNING:
            board_->clearBallsByPropLighting(b);
            break;
        case BaseBall::KIND_PROP_BOMB:
            board_->clearBallsByPropBomb(b);
            break;
        default:
            board_->clearBallsByPropClearColor(b);
            break;
    }
    // The booster itself is left out of the set, so its own cell shows up only if a map ball was
    // there and was hit too.
    EXPECT_EQ(hitCells(b), cellsOf(c.hit));
    ASSERT_FALSE(board_->getPowerWaves().empty());
    EXPECT_EQ(board_->getPowerWaves().front().front(), b);  // the booster goes first
    expectBarrierAtZero(c.name);
    const auto stays = cellsOf(c.stay);
    for (const _Pos& p : c.hit)
        if (!stays.count({p.row, p.col})) {
            EXPECT_EQ(board_->getBall(p), nullptr) << c.name << " " << p.row << "," << p.col;
        }
    for (const _Pos& p : c.stay)
        EXPECT_NE(board_->getBall(p), nullptr) << c.name << " " << p.row << "," << p.col;
}
const std::string kFull = "R R R R R R R R R R R";
const std::string kOdd = " B B B B B B B B B B";
// Clear colour takes its colour from the map ball under the booster. At (0,1) that is blue, so it
// hits the blues and also the ball 1 | (1 << 6) | (2 << 18), red with blue as second colour, which
// stays on the board. If the chosen ball is shielded or a stone, no map ball is hit. In the odd
// lightning row the slab at column 3 and its partner cells 2 and 4 are missing from the hits.
INSTANTIATE_TEST_SUITE_P(
    Boosters, BoosterArea,
    ::testing::Values(
        AreaCase{"lightning, even row: eleven cells, stones too",
                 {kFull, kOdd, "G G S G G G G G G G G"},
                 24,
                 {2, 3},
                 {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}},
                 {{1, 0}}},
        AreaCase{"lightning, odd row: ten cells, the slab stays",
                 {kFull, " Y Y 17 16 17 Y Y Y Y Y", kFull},
                 24,
                 {1, 0},
                 {{1, 0}, {1, 1}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}},
                 {{1, 3}, {0, 0}}},
        AreaCase{"lightning below the board: only itself", {kFull}, 24, {5, 0}, {}, {{0, 0}}},
        AreaCase{"bomb: the ring and its own cell",
                 {kFull, kOdd, kFull},
                 23,
                 {1, 4},
                 {{1, 3}, {0, 4}, {0, 5}, {1, 5}, {2, 5}, {2, 4}, {1, 4}},
                 {{1, 2}, {0, 3}}},
        AreaCase{"bomb at the edge, below the last row", {kFull, kOdd}, 23, {2, 0}, {{1, 0}}, {{0, 0}}},
        AreaCase{"clear colour: every blue and the two-colour ball keeps its life",
                 {"R B R B R R R R R R R", " B R R R R R R R R R",
                  "G G G G G G G G G G " + std::to_string(1 | (1 << 6) | (2 << 18))},
                 25,
                 {0, 1},
                 {{0, 1}, {0, 3}, {1, 0}, {2, 10}},
                 {{0, 0}, {2, 10}}},
        AreaCase{"clear colour on a shielded ball: only the booster",
                 {"R B# B R", " B B"},
                 25,
                 {0, 1},
                 {},
                 {{0, 1}, {0, 2}, {1, 0}}},
        AreaCase{"clear colour on a stone: only the booster",
                 {"R S B R", " B B"},
                 25,
                 {0, 1},
                 {},
                 {{0, 1}, {0, 2}}}));

TEST_F(BallRules, TheLaserHitsItsPathUpToTheTopAndTheSlabStands) {
    board({"R R R R R 17 16 17 R R R", " B B B B B B B B B B", "G G G G G G G G G G G"}, true);
    // The aim has to be set before the laser is fired, because clearBallsByPropLaser() gets only
    // the ball and no angle.
    board_->updateLaserLineRedian(3.14159265f / 2.f);  // straight up from the shooter
    const std::vector<_Pos> path = board_->getLaserPosVec(3.14159265f / 2.f);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::is_sorted(path.begin(), path.end(), [](const _Pos& a, const _Pos& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    }));
    // A straight shot from the middle of an eleven-column board runs along column 5; the beam and
    // the half-column shift of odd rows allow one column to either side.
    for (const _Pos& p : path) EXPECT_TRUE(p.col >= 4 && p.col <= 6) << p.row << "," << p.col;
    BaseBall* laser = BallFactory::createBall(BaseBall::KIND_PROP_LASER);
    board_->getBallParent()->addChild(laser);
    board_->clearBallsByPropLaser(laser);
    ASSERT_GE(board_->getPowerWaves().size(), 2u);
    EXPECT_EQ(board_->getPowerWaves().front(), GameBoard::Wave{laser});  // one step before the rest
    expectBarrierAtZero("laser");
    // Kind 16 is at column 6, inside the band checked above, and is still there afterwards, while
    // (2,5) in the same beam is emptied and (2,0) outside it is untouched.
    EXPECT_NE(board_->getBall(0, 6), nullptr);  // the slab
    EXPECT_EQ(board_->getBall(2, 5), nullptr);
    EXPECT_NE(board_->getBall(2, 0), nullptr);
}

struct ArrowCase {
    const char* name;
    std::vector<std::string> map;
    _Pos from;
    int dir;
    std::vector<_Pos> hit;
};
class ArrowLine : public BallRules, public ::testing::WithParamInterface<ArrowCase> {};
TEST_P(ArrowLine, AnArrowClearsItsLineToTheEdgeOfTheBoard) {
    const ArrowCase c = GetParam();
    board(c.map);
    // The start cell is not part of the line, so the ball at c.from never appears in the expected
    // hits.
    board_->addDirectClearBalls(c.from, c.dir);
    EXPECT_EQ(hitCells(nullptr), cellsOf(c.hit)) << c.name;
    expectBarrierAtZero(c.name);
}
// A diagonal changes column only on every other row. Going upper-right from (2,0), even row 2
// keeps the column and gives (1,0), then odd row 1 adds one and gives (0,1). Going lower-left from
// (0,3), the cells are (1,2), (2,2) and (3,1). An empty cell is passed over and does not end the
// line.
INSTANTIATE_TEST_SUITE_P(
    Directions, ArrowLine,
    ::testing::Values(
        ArrowCase{"left, across a gap", {"R . R R R R"}, {0, 5}, 0, {{0, 4}, {0, 3}, {0, 2}, {0, 0}}},
        ArrowCase{"right, a stone gives way", {"R R S R"}, {0, 0}, 3, {{0, 1}, {0, 2}, {0, 3}}},
        ArrowCase{
            "upper-right from an odd row", {"R R R R", " B B B", "G G G G"}, {2, 0}, 2, {{1, 0}, {0, 1}}},
        ArrowCase{"lower-left to the last row",
                  {"R R R R", " B B B", "G G G G", " Y Y Y"},
                  {0, 3},
                  5,
                  {{1, 2}, {2, 2}, {3, 1}}}));

TEST_F(BallRules, AWoodBallCracksOnItsFirstHitAndBreaksOnTheNext) {
    board({"R W R", " B B"});
    BaseBall* wood = board_->getBall(0, 1);
    board_->clearBalls(wood);
    expectBarrierAtZero("first hit");
    // W in the map is wood with two hits. The first lowers its value from 2 to 1 and keeps the
    // same object in the cell, so pointers to it stay good until the second hit removes it.
    ASSERT_EQ(board_->getBall(0, 1), wood);
    EXPECT_EQ(wood->getBallValue(), 1);
    board_->clearBalls(wood);
    expectBarrierAtZero("second hit");
    EXPECT_EQ(board_->getBall(0, 1), nullptr);
}

TEST_F(BallRules, ADestroyedArrowClearsTheLineItPointsAlong) {
    // Kind word 15 has value 0, the left direction. The balls at columns 0 and 1 go with it, and
    // column 3 on the other side stays.
    board({"R R 15 R R R", " B B B B B"});  // an arrow pointing left
    board_->clearBalls(board_->getBall(0, 2));
    expectBarrierAtZero("arrow");
    EXPECT_EQ(board_->getBall(0, 0), nullptr);
    EXPECT_EQ(board_->getBall(0, 1), nullptr);
    EXPECT_NE(board_->getBall(0, 3), nullptr);
}

TEST_F(BallRules, AnArrowTurnsToItsMirrorAtTheTurnsEnd) {
    board({"R R 15 R R R", " B B B B B"});
    auto* arrow = dynamic_cast<ArrowBall*>(board_->getBall(0, 2));
    ASSERT_NE(arrow, nullptr);
    bool done = false;
    arrow->swictArrowState([&done]() { done = true; });
    EXPECT_FALSE(done);  // it turns over a tenth of a second
    // A tenth of a second is 6 frames, so 10 leave some room. The value changes from 0 to 3, and
    // the picture has to follow with a half turn.
    stepFrames(10);
    EXPECT_TRUE(done);
    EXPECT_EQ(arrow->getBallValue(), 3);
    EXPECT_FLOAT_EQ(arrow->getCsbRoot()->getRotation(), 180.f);
}

TEST_F(BallRules, AHelmTurnsItsWheelAndItsFaceKeepsTheTurn) {
    for (int value : {1, 2}) {
        board({"R R " + std::to_string(18 | (value << 6)) + " R", " B B B"});
        auto* helm = dynamic_cast<HelmBall*>(board_->getBall(0, 2));
        ASSERT_NE(helm, nullptr);
        stepFrames(2);
        eng::Node* fg = helm->getCsbRoot()->getSubNode("root/ball/fg");
        ASSERT_NE(fg, nullptr);
        int steps = 0;
        bool done = false;
        helm->playRotateAnim([&steps](eng::Node*) { ++steps; }, [&done]() { done = true; });
        stepFrames(30);
        EXPECT_TRUE(done) << value;
        EXPECT_GT(steps, 5) << value;
        const int before = steps;
        stepFrames(5);
        // The step callback must be unhooked once the turn is over; if it kept running, the count
        // would grow in these five extra frames.
        EXPECT_EQ(steps, before) << "the per-frame step stops at the end";
        // The two values turn opposite ways: value 1 ends at -60 degrees, value 2 at +60 with the
        // face mirrored.
        EXPECT_FLOAT_EQ(fg->getRotation(), value == 1 ? -60.f : 60.f) << value;
        EXPECT_EQ(dynamic_cast<eng::Sprite*>(fg)->isFlippedX(), value == 2);
    }
}

TEST_F(BallRules, ABlackHoleSwallowsIntoItsCentreAndRunsDoneEvenWithoutABall) {
    board({"R 8 R", " B B"});
    auto* hole = dynamic_cast<BlackHoleBall*>(board_->getBall(0, 1));
    ASSERT_NE(hole, nullptr);
    bool done = false;
    // With no ball to swallow there is nothing to animate, yet the callback must still run, and at
    // once: anything waiting for it would otherwise never go on.
    hole->devour(nullptr, [&done]() { done = true; });
    EXPECT_TRUE(done);
    BaseBall* shot = BallFactory::createBall(kindOf("G"));
    board_->getBallParent()->addChild(shot);
    shot->setPosition(board::cellCentre(1, 1));
    done = false;
    hole->devour(shot, [&done]() { done = true; });
    // The ball changes parent within the call, before any frame, so from then on its position is
    // relative to the hole.
    EXPECT_EQ(shot->getParent(), hole);
    stepFrames(20);
    EXPECT_TRUE(done);
}

TEST_F(BallRules, APlusThreeBallWithoutAShooterHandsItsShotsOverAtOnce) {
    board({"R 9 R", " B B"});
    clearPosts();
    board_->clearBalls(board_->getBall(0, 1));
    expectBarrierAtZero("+3 without a shooter");
    // The post must come exactly once even when there is nowhere to fly to; the turn waits on the
    // same counters either way.
    EXPECT_EQ(countOf("add_3_ball"), 1);
}

TEST_F(BallRules, APlusThreeBallFliesItsShotsIntoTheShooter) {
    board({"R 9 R B B B B B B B B", " B B B B B B B B B B"}, true);
    ASSERT_NE(board_->getShooterView(), nullptr);
    clearPosts();
    // Taken before the hit, so the last check measures only what this ball adds: three shots, and
    // only after the flight has ended.
    const int shots = board_->getShooterView()->getRetainCount();
    board_->clearBalls(board_->getBall(0, 1));
    stepFrames(10);
    EXPECT_EQ(countOf("add_3_ball"), 0);  // still on its way
    expectBarrierAtZero("+3 into the shooter");
    EXPECT_EQ(countOf("add_3_ball"), 1);
    EXPECT_EQ(board_->getShooterView()->getRetainCount(), shots + 3);
}

TEST_F(BallRules, AFreedSpiritFliesToAWeightedBallAndHitsIt) {
    // With weight on kind 5 alone, the single stone at (2,3) is the only possible target, so the
    // random draw has a known result.
    SpriteFlyMgr::getInstance(true)->parse("[{\"type\": 5, \"gravity\": 1}]");  // only stones
    board({"R 7 R R R", " B B B B", "R R R S R"});
    BaseBall* spiritBall = board_->getBall(0, 1);
    auto* sb = dynamic_cast<SpriteBall*>(spiritBall);
    ASSERT_NE(sb, nullptr);
    ASSERT_NE(sb->getSpiritNode(), nullptr);
    clearPosts();
    board_->clearBalls(spiritBall);
    stepFrames(40);
    EXPECT_EQ(countOf("game_add_wait_sprite_ball"), 1);
    // The turn's clears are over: the turn end sends the spirit.
    EXPECT_EQ(board_->getWaitingSpriteCount(), 0u);
    expectBarrierAtZero("spirit with a target");
    EXPECT_EQ(board_->getBall(2, 3), nullptr);  // the stone it hit
}

TEST_F(BallRules, ASpiritWithoutATargetFliesOffTheTop) {
    SpriteFlyMgr::getInstance(true)->parse("[]");
    board({"R 7 R R R", " B B B B"});
    board_->clearBalls(board_->getBall(0, 1));
    expectBarrierAtZero("spirit without a target");
    // The map holds 5 + 4 = 9 balls. Only the spirit ball itself is gone, which shows that the
    // spirit hit nothing on its way out.
    EXPECT_EQ(ballsOnBoard(), 8);
}

TEST_F(BallRules, ADroppedSpiritBallClearsInPlaceAndFreesItsSpirit) {
    SpriteFlyMgr::getInstance(true)->parse("[]");
    // In odd row 1 the lower-right neighbour of (1,0) is (2,1), so that blue ball is the spirit
    // ball's only link to the top.
    board({"R R R R", " B . . .", ". 7 . . ."});
    clearPosts();
    board_->clearBalls(board_->getBall(1, 0));  // the only ball holding the spirit ball
    expectBarrierAtZero("dropped spirit");
    EXPECT_EQ(countOf("game_add_wait_sprite_ball"), 1);
    EXPECT_EQ(board_->getBall(2, 1), nullptr);
}

TEST_F(BallRules, TheSearchForASpiritsTargetLeavesNoMarksBehind) {
    SpriteFlyMgr::getInstance(true)->parse("[{\"type\": 5, \"gravity\": 1}]");
    board({"R R R R", " B B B", "S R R R"});
    SpriteFlyMgr::getInstance()->parse("[]");
    // The search without a target comes first on purpose: marks left behind by it would hide the
    // stone from the second search. The loop at the end checks the successful search for leftovers
    // too.
    EXPECT_EQ(board_->getSpriteHitBall(), nullptr);  // no weights: no target
    SpriteFlyMgr::getInstance()->parse("[{\"type\": 5, \"gravity\": 1}]");
    EXPECT_EQ(board_->getSpriteHitBall(), board_->getBall(2, 0));  // the next sprite still finds it
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (BaseBall* b = board_->getBall(r, c)) {
                EXPECT_FALSE(b->getCheck()) << r << "," << c;
            }
}

TEST_F(BallRules, TheBallLayerFollowsTheBigGoldPullAMomentLater) {
    board({"R R R R"});
    eng::Node* layer = board_->getBallParent();
    const eng::Vec2 origin = board_->getBallParentOrginPosition();
    // The offset is applied to the layer's original position, not added to where the layer is now,
    // so the same pull given twice would not shift it further.
    board_->getBigGoldOffsetHandler()(eng::Vec2(12.f, -30.f));
    EXPECT_EQ(layer->getPosition(), origin);  // a short lag behind the light
    stepFrames(6);
    EXPECT_EQ(layer->getPosition(), origin + eng::Vec2(12.f, -30.f));
}

TEST_F(BallRules, AForceBallTurnsItsRingsToTheShootersColour) {
    board({"R R R R R R", " B B G B B", "Y Y 14 Y Y Y", " B B B B B", "G G G G G G"}, true);
    auto* shooter = dynamic_cast<ShooterView*>(board_->getShooterView());
    ASSERT_NE(shooter, nullptr);
    // Collected before the hit, because the shooter's balls may change during the frames that
    // follow.
    std::vector<int> shooterColours;
    for (BaseBall* b : shooter->getBallVec())
        if (b && b->getKindType() == BaseBall::KIND_COLOR) shooterColours.push_back(b->getBallValue());
    ASSERT_FALSE(shooterColours.empty());
    board_->clearBalls(board_->getBall(2, 2));
    stepFrames(60);
    // Ring 1 is sampled through this one cell, which was green in the map. Its colour must be one
    // of the shooter's, and the loop then holds each ball of ring 2 to the same colour.
    const int colour = board_->getBall(1, 2)->getBallValue();
    EXPECT_NE(std::find(shooterColours.begin(), shooterColours.end(), colour), shooterColours.end());
    for (const _Pos& p : ForceBall::aroundPosVec({2, 2}, 2))
        if (BaseBall* b = board_->getBall(p)) {
            EXPECT_EQ(b->getBallValue(), colour) << p.row << "," << p.col;
        }
    // The cell is three columns from the force ball, so its yellow, value 3, has to remain.
    EXPECT_EQ(board_->getBall(2, 5)->getBallValue(), 3);  // outside the rings
}

TEST_F(BallRules, DrawBallsBesideAClearedColourBallTakeItsColour) {
    board({"R 12 B", " 12 B"});
    BaseBall* red = board_->getBall(0, 0);
    // Posts the notification directly instead of clearing the red ball, so only the recolouring is
    // tested and no fall or turn end gets in the way.
    nc()->postNotification("draw_to_color_ball", red);
    for (const _Pos& p : {_Pos(0, 1), _Pos(1, 0)}) {
        BaseBall* b = board_->getBall(p);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getKindType(), BaseBall::KIND_COLOR);
        // Compares the whole word: (1 << 6) | 1 = 65 is a plain red ball, so no bit of the former
        // draw ball may remain.
        EXPECT_EQ(b->getKind(), (1 << 6) | 1);
    }
    EXPECT_EQ(board_->getBall(0, 2)->getBallValue(), 2);
}

TEST_F(BallRules, TheStartBoostersLightBallsLandInTwoBands) {
    // Ten rows: colour balls only in rows R-4..R-2 and R-7..R-5 (dragons elsewhere).
    std::vector<std::string> rows;
    // With R = 10 the bands are rows 6 to 8 and 3 to 5, which is why plain balls fill rows 3 to 8.
    // Odd rows get 10 cells and even rows 11.
    for (int r = 0; r < 10; ++r) {
        const bool plain = (r >= 3 && r <= 8);
        std::string line = (r % 2) ? " " : "";
        for (int c = 0; c < (r % 2 ? 10 : 11); ++c) line += plain ? "B " : "b ";
        rows.push_back(line);
    }
    // The cells are picked at random, so several fixed seeds are tried; a failure prints its seed
    // and can be repeated.
    for (int seed = 1; seed <= 5; ++seed) {
        eng::Random::seed(static_cast<uint32_t>(seed));
        board(rows, true);
        eng::Node* icon = eng::Node::create();
        board_->getShooterView()->addChild(icon);
        board_->onAddLightBall(icon);
        stepFrames(120);
        std::vector<int> lightRows;
        for (int r = 0; r < board_->getRowCount(); ++r)
            for (int c = 0; c < 11; ++c)
                if (BaseBall* b = board_->getBall(r, c); b && b->getKindType() == BaseBall::KIND_LIGHTNING)
                    lightRows.push_back(r);
        ASSERT_EQ(lightRows.size(), 2u) << seed;
        // After sorting, the first entry belongs to the upper band and the second to the lower
        // one, so two balls landing in the same band would fail.
        std::sort(lightRows.begin(), lightRows.end());
        EXPECT_TRUE(lightRows[0] >= 3 && lightRows[0] <= 5) << seed;
        EXPECT_TRUE(lightRows[1] >= 6 && lightRows[1] <= 8) << seed;
    }
}

TEST_F(BallRules, ALeftoverEnergyBallBurstsAndIsCounted) {
    board({"R R R", " B B"});
    // The cell (-1,-1) is outside the grid: the ball is on the layer but belongs to no row, as a
    // ball left over at the end would. One post is expected for it within a second.
    BaseBall* energy = booster(BaseBall::KIND_ENERGY, {-1, -1});
    clearPosts();
    energy->playSettleAnim();
    stepFrames(60);
    EXPECT_EQ(countOf("game_clear_settle_ball"), 1);
}
