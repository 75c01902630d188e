/*
 * Checks the editor's areas by calling them directly, with levels held in memory instead of saved
 * files. A test paints cells and reads types, counts and toasts back, or takes the grid's rows as
 * kinds and hands them to the check for incomplete slabs and big coins. Placement rules,
 * incomplete balls and typed odds run from tables. Within a test each stroke builds on the grid
 * left by the strokes before it, and a tool, odds or colour limit stays in force until it is
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EditorFixture.h"
#include "game/board/BoardGeometry.h"

namespace {

// A kind holds the type in its low six bits and the value above them: blue is 2 * 64 + 1 = 129,
// type 1 with value 2.
constexpr int kRed = 1 * 64 + 1;
constexpr int kBlue = 2 * 64 + 1;
// A state bit above type and value: a blue dragon is 129 + 2048 = 2177.
constexpr int kLoong = 1 << 11;
constexpr int kHelm = BaseBall::KIND_HELM | (1 << 6);
constexpr int kSlab = BaseBall::KIND_SLABSTONE;  // value 0: partners left and right
constexpr int kBigGold = BaseBall::KIND_GOLD_BIG | (1 << 6);
constexpr int kCoin = BaseBall::KIND_GOLD_SMALL | (1 << 6);

struct Paint {
    _Pos cell;
    int kind;
};
struct CellType {
    _Pos cell;
    int type;
};
// One stroke under test, after the strokes that prepare the grid. The cells in after are only
// those worth naming; the three totals cover the whole grid, so a stray or doubled ball shows up
// there.
struct RuleCase {
    const char* name;
    std::vector<Paint> before;
    Paint paint;
    std::string toast;  // "" for none
    std::vector<CellType> after;
    int balls, loongs, golds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. A failing case is then printed by name instead of as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class PlacementRules : public EditorFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(PlacementRules, KeepTheGridAsTheGameCanPlayIt) {
    const RuleCase& c = GetParam();
    for (const Paint& p : c.before) paint(p.cell, p.kind);
    // Drops a toast left by the preparation, so that the next one read belongs to the stroke under
    // test.
    takeToast();
    paint(c.paint.cell, c.paint.kind);
    EXPECT_EQ(takeToast(), c.toast);
    for (const CellType& t : c.after)
        EXPECT_EQ(typeAt(t.cell), t.type) << "cell (" << t.cell.row << ", " << t.cell.col << ")";
    EXPECT_EQ(map()->getBallCount(), c.balls);
    EXPECT_EQ(map()->getLoongCount(), c.loongs);
    EXPECT_EQ(map()->getGoldCount(), c.golds);
}

// Expected types are 16 for a slab's centre and 17 for its partners, 18 for a helm, 20 for a big
// coin's centre and 21 for its satellites. A slab counts as 3 balls and a big coin as 1 + 6 = 7,
// so moving the big coin leaves the total at 7; the gold count takes in small coins only. Even
// rows have columns 0 to 10, odd rows 0 to 9. The toast names the cell in the way, not the painted
// one: a helm at (4, 4) is refused because of (4, 6).
INSTANTIATE_TEST_SUITE_P(
    Editor, PlacementRules,
    ::testing::Values(
        RuleCase{"HelmInsideTheGrid", {}, {{1, 1}, kHelm}, "", {{{1, 1}, 18}}, 1, 0, 0},
        RuleCase{"HelmOnTheTopRow", {}, {{0, 5}, kHelm}, "", {{{0, 5}, 0}}, 0, 0, 0},
        RuleCase{"HelmOnTheLeftEdge", {}, {{3, 0}, kHelm}, "", {{{3, 0}, 0}}, 0, 0, 0},
        RuleCase{"HelmOnTheRightEdge", {}, {{2, 10}, kHelm}, "", {{{2, 10}, 0}}, 0, 0, 0},
        RuleCase{"HelmTwoCellsFromAHelm",
                 {{{4, 6}, kHelm}},
                 {{4, 4}, kHelm},
                 "Add Helm Fail: invalid pos(4, 6), exist HelmBall in two rings",
                 {{{4, 4}, 0}, {{4, 6}, 18}},
                 1,
                 0,
                 0},
        RuleCase{"HelmBesideASlabPartner",
                 {{{5, 4}, kSlab}},
                 {{5, 6}, kHelm},
                 "Add Helm Fail: invalid pos(5, 5), exist SlabstoneBall in one rings",
                 {{{5, 6}, 0}},
                 3,
                 0,
                 0},
        RuleCase{"SlabLaysItsPartners",
                 {},
                 {{5, 4}, kSlab},
                 "",
                 {{{5, 3}, 17}, {{5, 4}, 16}, {{5, 5}, 17}},
                 3,
                 0,
                 0},
        RuleCase{"SlabOverAnotherSlabsPartner",
                 {{{5, 4}, kSlab}},
                 {{5, 6}, kSlab},
                 "updateBallState:dstBall create Kind_Slabstone fail, exist Slab stone",
                 {{{5, 6}, 0}, {{5, 7}, 0}, {{5, 5}, 17}},
                 3,
                 0,
                 0},
        RuleCase{"ErasingAPartnerErasesTheSlab",
                 {{{5, 4}, kSlab}},
                 {{5, 5}, 0},
                 "",
                 {{{5, 3}, 0}, {{5, 4}, 0}, {{5, 5}, 0}},
                 0,
                 0,
                 0},
        RuleCase{
            "SecondBigCoinMovesTheFirst",
            {{{3, 3}, kBigGold}},
            {{8, 5}, kBigGold},
            "",
            {{{3, 3}, 0}, {{3, 2}, 0}, {{2, 3}, 0}, {{4, 3}, 0}, {{8, 5}, 20}, {{8, 4}, 21}, {{7, 5}, 21}},
            7,
            0,
            0},
        RuleCase{"ErasingASatelliteErasesTheBigCoin",
                 {{{3, 3}, kBigGold}},
                 {{3, 2}, 0},
                 "",
                 {{{3, 3}, 0}, {{3, 4}, 0}, {{2, 2}, 0}, {{4, 3}, 0}},
                 0,
                 0,
                 0},
        RuleCase{"BigCoinOnTheEdgeIsRefused", {}, {{4, 9}, kBigGold}, "", {{{4, 9}, 0}}, 0, 0, 0},
        RuleCase{"RedOverABlueDragonClearsItsStates",
                 {{{2, 2}, kBlue | kLoong}},
                 {{2, 2}, kRed},
                 "",
                 {{{2, 2}, 1}},
                 1,
                 0,
                 0},
        RuleCase{"CoinsAreCounted",
                 {{{1, 1}, kCoin}, {{1, 2}, kCoin}},
                 {{1, 1}, kRed},
                 "",
                 {{{1, 1}, 1}},
                 2,
                 0,
                 1},
        RuleCase{"AKindThatMakesNoBall",
                 {},
                 {{1, 1}, 13},
                 "updateBallState:dstBall create fail, not exist kind: 13",
                 {{{1, 1}, 0}},
                 0,
                 0,
                 0}));

TEST_F(EditorFixture, RepaintingAColourKeepsTheCellsBallAndCountsOnce) {
    paint({2, 2}, kBlue | kLoong);
    EXPECT_EQ(map()->getLoongCount(), 1);
    BaseBall* ball = map()->ballAt({2, 2});
    paint({2, 2}, kRed);
    // The ball is changed in place, so whatever the old colour carried must be reset on the same
    // object: value 2 becomes 1 and the dragon goes.
    EXPECT_EQ(map()->ballAt({2, 2}), ball);
    EXPECT_EQ(ball->getBallValue(), 1);
    EXPECT_EQ(ball->getLoongState(), 0);
    EXPECT_EQ(map()->getBallCount(), 1);
}

TEST_F(EditorFixture, AStateToolChangesOnlyBallsThatAreThere) {
    paint({2, 2}, kRed);
    map()->setCurStateCallback(SelectAreaModule::makeTool(1));  // shield
    paint({2, 3}, kRed);
    // With a tool set, a colour stroke creates nothing: this cell stays empty, while the red ball
    // at (2, 2) takes the tool's state.
    EXPECT_EQ(typeAt({2, 3}), 0);
    paint({2, 2}, kRed);
    EXPECT_EQ(map()->ballAt({2, 2})->getDefState(), 1);
    map()->setCurStateCallback(SelectAreaModule::makeTool(0));  // dragon
    paint({2, 2}, kRed);
    EXPECT_EQ(map()->getLoongCount(), 1);
    paint({2, 2}, kRed);  // a second stroke counts the dragon once
    EXPECT_EQ(map()->getLoongCount(), 1);
    EXPECT_EQ(map()->getBallCount(), 1);
    paint({2, 2}, 0);  // erasing ignores the tool
    EXPECT_EQ(typeAt({2, 2}), 0);
    EXPECT_EQ(map()->getLoongCount(), 0);
}

TEST_F(EditorFixture, RingsAreTheBoardsNeighbours) {
    // Odd rows are shifted by half a cell, so the columns of the diagonal neighbours depend on the
    // row: 4 and 5 around (4, 5), but 5 and 6 around (5, 5). Both parities are needed.
    for (_Pos centre : {_Pos(4, 5), _Pos(5, 5)}) {
        EXPECT_EQ(map()->getRingPosVec2(centre, 0), std::vector<_Pos>{centre});
        EXPECT_TRUE(map()->getRingPosVec2(centre, -1).empty());
        const auto ring = map()->getRingPosVec2(centre, 1);
        std::set<_Pos> got(ring.begin(), ring.end()), want;
        for (int d = 0; d < 6; ++d) {
            const _Pos off = board::areaPosOffset(centre.row, d);
            want.insert(_Pos(centre.row + off.row, centre.col + off.col));
        }
        EXPECT_EQ(got, want) << "row " << centre.row;
        // Ring n is the outline alone, 6 * n cells when clear of the edges, so ring 2 has 12 and
        // leaves out the six of ring 1.
        EXPECT_EQ(map()->getRingPosVec2(centre, 2).size(), 12u);
    }
}

TEST_F(EditorFixture, TheCheckListsBallsNothingHoldsEveryTime) {
    paint({0, 3}, kRed);
    paint({1, 3}, kRed);
    EXPECT_EQ(map()->checkValid(), "");
    EXPECT_EQ(messageBox(), nullptr);
    paint({3, 4}, kBlue);
    // (1, 3) hangs from (0, 3) in the top row, but all six neighbours of (3, 4) are empty.
    EXPECT_EQ(map()->checkValid(), "[3,4]");
    ASSERT_NE(messageBox(), nullptr);
    EXPECT_EQ(messageBox()->getConfirmTitle(), "Not Valid BaseBall Position!");
    EXPECT_EQ(map()->checkValid(), "[3,4]");
    // Three checks have run by now, one with nothing to list and two that listed (3, 4).
    EXPECT_EQ(countOf("clear_ball_check"), 2 + 1);
    // As in play, a knotted ball touching another is held.
    paint({4, 4}, kBlue | (1 << 23));
    EXPECT_EQ(map()->checkValid(), "");
}

TEST_F(EditorFixture, SavedRowsEndAtTheLastRowInUse) {
    map()->resetBallsVec();
    EXPECT_TRUE(map()->getKindsVec().empty());
    map()->updateKind(cellOnScreen({7, 2}), kRed);
    const auto rows = map()->getKindsVec();
    // Row 7 is the last in use, so rows 0 to 7 come out; the empty ones above it are kept at full
    // width.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[7][2], kRed);
    EXPECT_EQ(rows[7].size(), 10u);
    EXPECT_EQ(rows[6].size(), 11u);
    EXPECT_EQ(map()->getValidRowCount(), 8);
}

TEST_F(EditorFixture, RandomFillFollowsTheOddsAndTheSeed) {
    paint({4, 1}, kRed);
    GameData::getInstance()->setEditOdds(0.f);
    // The fill covers the rows from the top to the last one in use, so the red ball in row 4 sets
    // how far it may reach.
    map()->randomFill();
    EXPECT_EQ(map()->getBallCount(), 1);

    map()->setCurStateCallback(SelectAreaModule::makeTool(1));
    GameData::getInstance()->setEditOdds(100.f);
    map()->randomFill();
    EXPECT_EQ(map()->getBallCount(), 1) << "a state tool only changes balls that are there";
    map()->setCurStateCallback(nullptr);

    map()->randomFill();
    // Rows 0, 2 and 4 have 11 cells and rows 1 and 3 have 10, which makes 53. Row 5 lies past the
    // last row in use and stays empty.
    EXPECT_EQ(map()->getBallCount(), 11 * 3 + 10 * 2);  // rows 0-4 full
    EXPECT_EQ(typeAt({5, 0}), 0);
    // A filled cell gets kind 1, which is type 1 with value 0: no colour yet.
    EXPECT_EQ(map()->ballAt({0, 0})->getKind(), 1);

    auto fillWithSeed = [&] {
        map()->resetBallsVec();
        // The reset empties the grid, so one ball in row 6 is needed to open rows 0 to 6 to the
        // fill. Seeding comes right before the fill, so both runs start from the same random
        // sequence.
        paint({6, 0}, kRed);
        eng::Random::seed(7);
        GameData::getInstance()->setEditOdds(50.f);
        map()->randomFill();
        return map()->getKindsVec();
    };
    const auto first = fillWithSeed();
    EXPECT_EQ(fillWithSeed(), first);
    EXPECT_GT(map()->getBallCount(), 10);
    EXPECT_LT(map()->getBallCount(), 11 * 4 + 10 * 3);
}

TEST_F(EditorFixture, RecolourUsesThePalettesColours) {
    for (int c = 0; c < 8; ++c) paint({0, c}, 1);
    paint({1, 0}, BaseBall::KIND_STONE | (1 << 6));
    // The palette has eight colours. A limit of 9 is out of range, so the recolour leaves the
    // balls at value 0.
    GameData::getInstance()->setCurSelColor(9);
    map()->randomRecolor();
    EXPECT_EQ(map()->ballAt({0, 0})->getBallValue(), 0);
    GameData::getInstance()->setCurSelColor(3);
    map()->randomRecolor();
    for (int c = 0; c < 8; ++c) {
        const int v = map()->ballAt({0, c})->getBallValue();
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(map()->ballAt({1, 0})->getBallValue(), 1);
}

TEST_F(EditorFixture, TheNyanMarkerFollowsTheMouseAndIsRemoved) {
    map()->updateNyan(cellOnScreen({12, 4}), false);
    // The marker's cell is packed as row * 1000 + column, so (12, 4) gives 12004. No marker reads
    // -1001, the same sum for (-1, -1).
    EXPECT_EQ(map()->nyanValue(), 12004);
    ASSERT_NE(map()->getNyanMarker(), nullptr);
    map()->updateNyan(cellOnScreen({12, 4}), true);
    EXPECT_EQ(map()->nyanValue(), -1001);
    EXPECT_EQ(map()->getNyanMarker(), nullptr);
    // The game reads a value below 1000 as no nyan: the top row is refused, with a word why.
    map()->updateNyan(cellOnScreen({0, 4}), false);
    EXPECT_EQ(map()->nyanValue(), -1001);
    EXPECT_EQ(takeToast(), "The nyan cannot start on the top row");
}

TEST_F(EditorFixture, ALevelLoadsRowByRowWithItsPartsAndNyan) {
    LevelData level;
    level.id = 3;
    // Rows may be shorter than the grid's, or empty; the cells left out load as empty.
    level.map = {
        {kRed, kBlue | kLoong, 0}, {}, {BaseBall::KIND_SLABSTONE_SUB, kSlab, BaseBall::KIND_SLABSTONE_SUB}};
    level.nyan = 2005;
    map()->syncLevelData(&level);
    EXPECT_EQ(map()->getKindsVec()[0][1], kBlue | kLoong);
    EXPECT_EQ(typeAt({2, 0}), 17);
    EXPECT_EQ(typeAt({2, 1}), 16);
    EXPECT_EQ(typeAt({2, 2}), 17);
    EXPECT_EQ(map()->getBallCount(), 5);
    EXPECT_EQ(map()->getLoongCount(), 1);
    EXPECT_EQ(map()->nyanValue(), 2005);
    // Erasing one partner takes the whole slab: its parts were linked while loading.
    paint({2, 0}, 0);
    EXPECT_EQ(typeAt({2, 1}), 0);
    EXPECT_EQ(typeAt({2, 2}), 0);
    // A level without a nyan leaves no marker behind, whichever way its file says so.
    for (int none : {-1001, 0, 7}) {
        // A marker is placed first in each round, so that loading has one to take away. All three
        // values are below 1000.
        map()->updateNyan(cellOnScreen({5, 5}), false);
        level.nyan = none;
        map()->syncLevelData(&level);
        EXPECT_EQ(map()->getNyanMarker(), nullptr) << none;
        EXPECT_EQ(map()->nyanValue(), -1001) << none;
    }
    // A level taller than the grid takes all its hundred rows and keeps the rest as they are.
    level.map.clear();
    for (int r = 0; r < 120; ++r) level.map.emplace_back(static_cast<size_t>(board::rowWidth(r)), kRed);
    // This ball lies below the hundred rows shown, so the comparison further down also proves that
    // the kept rows come back unchanged.
    level.map[110][3] = kBlue;
    // Shrinking first shows that loading grows the grid again by itself.
    map()->updateView(20);
    map()->syncLevelData(&level);
    EXPECT_EQ(map()->getRowCount(), 100);
    // The row count covers the grid alone, but the kinds include the 20 kept rows, 120 in all.
    EXPECT_EQ(map()->getKindsVec(), level.map);
    EXPECT_EQ(takeToast(),
              "Level 3 has 120 rows; the editor shows the first 100 and keeps the rest as they are");
    // Cutting the grid's rows takes the kept rows too, and says so.
    map()->updateView(50);
    EXPECT_EQ(map()->getKindsVec().size(), 50u);
    // The toast counts rows from 1, so these are the rows with indexes 100 to 119.
    EXPECT_EQ(takeToast(), "Rows 101 to 120 of the level went with the cut");
}

// A big coin painted over any cell around a slab's centre, or a slab's partner, lays all six
// satellites: the slab goes whole and no hole is left in the coin.
TEST_F(EditorFixture, ABigCoinOverASlabKeepsItsSixSatellites) {
    for (const _Pos& coin : board::ringCells({4, 4}, 1)) {
        map()->resetBallsVec();
        paint({4, 4}, kSlab);
        // Being a neighbour of (4, 4), the coin needs that cell for a satellite. Its stroke
        // therefore hits the slab's centre whichever of the six places it takes, and the partners
        // must go with it.
        paint(coin, kBigGold);
        const auto rows = map()->getKindsVec();
        EXPECT_TRUE(MapAreaModule::brokenParts(rows).empty())
            << "coin at (" << coin.row << ", " << coin.col
            << "): " << MapAreaModule::listCells(MapAreaModule::brokenParts(rows));
        int satellites = 0;
        for (const _Pos& p : board::ringCells(coin, 1))
            satellites += typeAt(p) == BaseBall::KIND_GOLD_BIG_SUB;
        EXPECT_EQ(satellites, 6) << "coin at (" << coin.row << ", " << coin.col << ")";
        EXPECT_EQ(typeAt(coin), BaseBall::KIND_GOLD_BIG);
        EXPECT_EQ(map()->getBallCount(), 7 + (typeAt({4, 4}) == BaseBall::KIND_SLABSTONE ? 3 : 0));
    }
}

// Cutting the grid's rows through a big coin or a slab takes the whole ball: no part is left in
// the rows kept without its centre.
TEST_F(EditorFixture, CuttingRowsThroughABigCoinOrASlabTakesItWhole) {
    paint({5, 4}, kBigGold);          // satellites in rows 4 to 6
    paint({2, 4}, kSlab | (1 << 6));  // partners up-left and down-right: rows 1 and 3
    // Rows 0 to 4 stay. The coin's centre in row 5 is cut, so its satellites in row 4 have to go
    // too; the slab ends in row 3 and is untouched.
    map()->updateView(5);
    EXPECT_TRUE(MapAreaModule::brokenParts(map()->getKindsVec()).empty());
    for (int c = 0; c < 11; ++c) EXPECT_EQ(typeAt({4, c}), 0) << c;
    EXPECT_EQ(typeAt({2, 4}), BaseBall::KIND_SLABSTONE);
    // Now the cut takes only the slab's lower partner in row 3, and the centre and upper partner
    // must follow it.
    map()->updateView(3);
    EXPECT_TRUE(MapAreaModule::brokenParts(map()->getKindsVec()).empty());
    EXPECT_EQ(typeAt({2, 4}), 0);
    EXPECT_EQ(map()->getBallCount(), 0);
}

struct WholeCase {
    const char* name;
    std::vector<std::vector<int>> rows;
    std::string broken;  // the cells not whole
};

class WholeBalls : public EditorFixture, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(WholeBalls, SlabsAndBigCoinsMissingAPartAreFound) {
    EXPECT_EQ(MapAreaModule::listCells(MapAreaModule::brokenParts(GetParam().rows)), GetParam().broken);
}

constexpr int S = BaseBall::KIND_SLABSTONE_SUB;
constexpr int G = BaseBall::KIND_GOLD_BIG_SUB;

// An incomplete ball is reported at its centre, and a part without a centre at its own cell. A
// centre at (1, 1) is in an odd row, so its satellites are (0, 1), (0, 2), (1, 0), (1, 2), (2, 1)
// and (2, 2); that is why the outer rows begin with 0. With only two rows given, the last two
// satellites count as missing.
INSTANTIATE_TEST_SUITE_P(
    Editor, WholeBalls,
    ::testing::Values(WholeCase{"WholeSlab", {{S, kSlab, S}}, ""},
                      WholeCase{"SlabMissingAPartner", {{0, kSlab, S}}, "[0,1]"},
                      WholeCase{"PartnerWithoutACentre", {{kRed, S}}, "[0,1]"},
                      WholeCase{"WholeBigCoin", {{0, G, G}, {G, kBigGold, G}, {0, G, G}}, ""},
                      WholeCase{
                          "BigCoinWithFiveSatellites", {{0, G, G}, {G, kBigGold, 0}, {0, G, G}}, "[1,1]"},
                      WholeCase{"SatelliteBeyondTheLastRow", {{0, G, G}, {G, kBigGold, G}}, "[1,1]"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(EditorFixture, MoreRowsThanTheGridHoldsBuildsAllHundred) {
    map()->updateView(10);
    EXPECT_EQ(map()->getRowCount(), 10);
    paint({9, 0}, kRed);
    paint({3, 0}, kRed);
    map()->updateView(5);
    EXPECT_EQ(map()->getBallCount(), 1);
    map()->updateView(500);
    EXPECT_EQ(map()->getRowCount(), 100);
    // Row 99 is odd and has ten cells, so column 9 is its last.
    EXPECT_NE(map()->ballAt({99, 9}), nullptr);
    // The wheel moves whole rows and the view stays inside the grid.
    map()->nextLine(-3);
    EXPECT_FLOAT_EQ(map()->getScrollView()->getScrolledPercentVertical(), 0.f);
    map()->nextLine(1000);
    EXPECT_FLOAT_EQ(map()->getScrollView()->getScrolledPercentVertical(), 100.f);
}

TEST_F(EditorFixture, TheStripEndsAtItsFirstEmptyCellAndKeepsStatesWhenRepainted) {
    // The strip's update wants the cell widget, which is the parent of its ball. The column passed
    // with it counts from 1, so cell 0 goes with {0, 1}.
    auto cell = [&](int i) {
        BaseBall* b = strip()->ballOf(i);
        return b ? b->getParent() : nullptr;
    };
    EXPECT_EQ(strip()->getCellCount(), 40);
    strip()->updateBallState(static_cast<eng::ui::Widget*>(cell(0)), {0, 1}, kRed | kLoong);
    strip()->updateBallState(static_cast<eng::ui::Widget*>(cell(1)), {0, 2}, kBlue);
    strip()->updateBallState(static_cast<eng::ui::Widget*>(cell(3)), {0, 4}, kBlue);
    // Cell 2 was left empty, so the blue ball in cell 3 is not part of the list.
    EXPECT_EQ(strip()->getNextKinds(), (std::vector<int>{kRed | kLoong, kBlue}));
    strip()->updateBallState(static_cast<eng::ui::Widget*>(cell(0)), {0, 1}, kBlue);
    // Unlike on the grid, where a new colour clears the states, the strip keeps the dragon and
    // changes the colour alone.
    EXPECT_EQ(strip()->getNextKinds()[0], kBlue | kLoong);
}

TEST_F(EditorFixture, ThePaletteListsTheColourPicturesAndGuardsTheCoins) {
    EXPECT_EQ(palette()->getColorListView()->getItems().size(), 8u);
    EXPECT_EQ(palette()->getStateListView()->getItems().size(), 14u);
    EXPECT_EQ(palette()->getPowerListView()->getItems().size(), 23u);
    palette()->chooseColor(2);
    BaseBall* blue = palette()->getSelBall();
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->getKind(), kBlue);
    EXPECT_EQ(GameData::getInstance()->getCurSelColor(), 2);
    palette()->chooseSpecial(21);  // the coin, outside challenge mode
    EXPECT_EQ(takeToast(), "Error: Only used ChallengeMode!!");
    EXPECT_EQ(palette()->getSelBall(), blue);
    // A tool keeps the ball chosen, and reaches the grid.
    palette()->chooseTool(1);
    EXPECT_EQ(palette()->getSelBall(), blue);
    EXPECT_TRUE(map()->getCurStateCallback() != nullptr);
    EXPECT_NE(palette()->getSelectItem()->getChildByName("bg"), nullptr);
    palette()->chooseNyan();
    EXPECT_TRUE(palette()->getNyanState());
    EXPECT_EQ(palette()->getSelBall(), nullptr);
    // Choosing a colour ends the nyan mode and leaves the grid without a tool, so the next stroke
    // paints balls again.
    palette()->chooseColor(1);
    EXPECT_FALSE(palette()->getNyanState());
    EXPECT_TRUE(map()->getCurStateCallback() == nullptr);
}

struct OddsCase {
    const char* text;
    bool accepted;
    float stored;
};
class OddsField : public EditorFixture, public ::testing::WithParamInterface<OddsCase> {};

TEST_P(OddsField, TakesAPositiveNumberOrPutsTheOldTextBack) {
    const OddsCase& c = GetParam();
    EXPECT_EQ(panel()->editOdds(c.text), c.accepted);
    EXPECT_FLOAT_EQ(GameData::getInstance()->getEditOdds(), c.stored);
}

// The text must be a number as a whole: 12abc is not read as 12. Zero is refused, though
// setEditOdds itself takes it, and 250 is accepted but stored as 100. A refused text leaves the
// odds at 50, their value in a fresh editor.
INSTANTIATE_TEST_SUITE_P(Editor, OddsField,
                         ::testing::Values(OddsCase{"12.5", true, 12.5f}, OddsCase{"1.2.3", false, 50.f},
                                           OddsCase{"0", false, 50.f}, OddsCase{"abc", false, 50.f},
                                           OddsCase{"12abc", false, 50.f}, OddsCase{"250", true, 100.f}));

}  // namespace
