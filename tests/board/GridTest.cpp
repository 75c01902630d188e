/*
 * Checks the hex grid from its arithmetic up to whole boards. The first tests call the free
 * functions of the board namespace for rings, neighbours, cell centres and fill rows, with no
 * board at all. The later ones describe a level as rows of text tokens, build it with makeBoard,
 * and then read the rows, links, counters and pools back from board_. Even rows hold 11 cells and
 * odd rows 10, shifted half a cell to the right, so most expectations depend on the row's parity.
 * Counters are read after updateRetain.
 */
#include <gtest/gtest.h>

#include <map>
#include <queue>

#include "BoardFixture.h"
#include "game/balls/GoldBigSubBall.h"
#include "game/board/BoardGeometry.h"

using board::ringCells;

namespace {
// Hex distance by a walk over the neighbour table, so the ring is checked against the neighbours.
int hexDistance(_Pos a, _Pos b) {
    // Holds each cell reached with its step count, and doubles as the visited set. The queue hands
    // cells out in order of distance, so the first count stored for a cell is its shortest.
    std::map<_Pos, int> seen{{a, 0}};
    std::queue<_Pos> q;
    q.push(a);
    while (!q.empty()) {
        const _Pos p = q.front();
        q.pop();
        if (p == b) return seen[p];
        // neighbourCell doesn't stop at the grid's edges, so this limit is what ends the walk.
        // Cells 13 steps out are still recorded but not expanded; a target beyond them gives -1.
        if (seen[p] > 12) continue;
        for (int d = 0; d < 6; ++d) {
            const _Pos n = board::neighbourCell(p, d);
            if (!seen.count(n)) {
                seen[n] = seen[p] + 1;
                q.push(n);
            }
        }
    }
    return -1;
}
}  // namespace

TEST(Ring, WalksCounterClockwiseFromTheRight) {
    // The walk starts one step up from the right-hand corner and ends on that corner, (4,7). Each
    // of the six sides adds two cells. The comparison covers the order as well as the set.
    const std::vector<_Pos> ring2 = {{3, 6}, {2, 6}, {2, 5}, {2, 4}, {3, 3}, {4, 3},
                                     {5, 3}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 7}};
    EXPECT_EQ(ringCells({4, 5}, 2), ring2);
    const std::vector<_Pos> ring1Odd = {{2, 5}, {2, 4}, {3, 3}, {4, 4}, {4, 5}, {3, 5}};
    EXPECT_EQ(ringCells({3, 4}, 1), ring1Odd);
    // Radius 0 is the centre alone, and a negative radius gives an empty list.
    EXPECT_EQ(ringCells({4, 5}, 0), std::vector<_Pos>{_Pos(4, 5)});
    EXPECT_TRUE(ringCells({4, 5}, -1).empty());
}

TEST(Ring, HoldsSixRCellsAllAtDistanceR) {
    // Both row parities are tried, mid-row and at the row's ends. Around (6,0) and (7,9) a ring
    // runs outside the columns, yet it must still have 6r cells: ringCells does not clip to the
    // grid.
    for (_Pos centre : {_Pos(6, 5), _Pos(7, 4), _Pos(6, 0), _Pos(7, 9)})
        for (int r = 1; r <= 4; ++r) {
            const auto cells = ringCells(centre, r);
            ASSERT_EQ(cells.size(), static_cast<size_t>(6 * r));
            for (const _Pos& p : cells) EXPECT_EQ(hexDistance(centre, p), r) << p.row << "," << p.col;
        }
}

TEST(Neighbours, FollowTheRowParity) {
    // Listed by direction index: left, up-left, up-right, right, down-right, down-left. From an
    // even row the upper neighbours are at col-1 and col, from an odd row at col and col+1.
    const std::vector<_Pos> even = {{4, 4}, {3, 4}, {3, 5}, {4, 6}, {5, 5}, {5, 4}};
    const std::vector<_Pos> odd = {{3, 4}, {2, 5}, {2, 6}, {3, 6}, {4, 6}, {4, 5}};
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(board::neighbourCell({4, 5}, d), even[d]) << d;
        EXPECT_EQ(board::neighbourCell({3, 5}, d), odd[d]) << d;
    }
    // At the edges the neighbour lies outside the row.
    EXPECT_FALSE(board::inGrid(board::neighbourCell({0, 0}, CIRCUM_LEFT)));
    // (1,10) is outside because an odd row ends at column 9, while the up-right neighbour (0,10)
    // is the last cell of an even row.
    EXPECT_FALSE(board::inGrid(board::neighbourCell({1, 9}, CIRCUM_RIGHT)));
    EXPECT_TRUE(board::inGrid(board::neighbourCell({1, 9}, CIRCUM_UP_RIGHT)));
    EXPECT_FALSE(board::inGrid(board::neighbourCell({0, 3}, CIRCUM_UP_LEFT)));
}

TEST(Geometry, CellCentres) {
    // Columns are 65 apart and odd rows move right by 32.5, so -325 becomes -292.5. Y falls by
    // about 56.29 a row.
    EXPECT_FLOAT_EQ(board::cellX(0, 0), -325.f);
    EXPECT_FLOAT_EQ(board::cellX(1, 0), -292.5f);
    EXPECT_FLOAT_EQ(board::cellX(0, 10), 325.f);
    EXPECT_FLOAT_EQ(board::cellY(2), -112.5833f);
}

struct FillCase {
    float height;
    bool nyan;
    // The expected startY fits 642.7499 plus 56.29165 for each fill row, cut to a whole number.
    // Seven rows give 1036.79, so 1036; with nyan set, fillNyan is the row count, and four rows
    // give 867.
    int fill, fillNyan, startY;
};
class FillRows : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRows, FollowTheWindowHeight) {
    const auto c = GetParam();
    const auto f = board::computeFillRows(c.height, 0.f, 0.f, c.nyan);
    EXPECT_EQ(f.fillRows, c.fill);
    EXPECT_EQ(f.fillRowsNyan, c.fillNyan);
    EXPECT_EQ(f.loadStartY, c.startY);
}

INSTANTIATE_TEST_SUITE_P(Windows, FillRows,
                         ::testing::Values(FillCase{1280, false, 7, 4, 1036}, FillCase{1280, true, 7, 4, 867},
                                           FillCase{1560, false, 12, 9, 1318},
                                           FillCase{1560, true, 12, 9, 1149},
                                           FillCase{1200, false, 6, 3, 980}, FillCase{1236, false, 6, 3, 980},
                                           FillCase{1236, true, 7, 4, 867}));

class Grid : public BoardFixture {};

TEST_F(Grid, LevelLoadCountsRowsToTheLastBall) {
    makeBoard(
        {"R R . . . . . . . . .", " B B B B B B B B B B 1", ". . . . . . . . . . .", "  . . . . . . . . . ."},
        0, {}, false);
    // The two trailing rows without balls are not counted.
    EXPECT_EQ(board_->getRowCount(), 2);
    EXPECT_EQ(board_->getBall(1, 9)->getBallValue(), 2);
    EXPECT_EQ(board_->getBall(1, 10), nullptr);  // column 10 of an odd row is ignored
    EXPECT_EQ(board_->getBall(0, 0)->getCircumBall(CIRCUM_RIGHT), board_->getBall(0, 1));
    EXPECT_EQ(board_->getBall(0, 1)->getCircumBall(CIRCUM_DOWN_LEFT), board_->getBall(1, 0));
    EXPECT_EQ(board_->getBall(1, 0)->getCircumBall(CIRCUM_UP_RIGHT), board_->getBall(0, 1));
}

// A new board links every ball to the ball in each neighbour cell, null where that cell is empty,
// off the edge or below the last row, and every link is answered by the neighbour's link back.
TEST_F(Grid, ANewBoardLinksEachBallToItsSixNeighboursBothWays) {
    makeBoard(
        {"R . B R . . G . R B R", " B B . . R R . B . B", "R . . G G . R . . . B", " . R . . . . . B B ."}, 0,
        {}, false);
    ASSERT_EQ(board_->getRowCount(), 4);
    int balls = 0, links = 0;
    for (int row = 0; row < board_->getRowCount(); ++row)
        for (int col = 0; col < board::rowWidth(row); ++col) {
            BaseBall* ball = board_->getBall(row, col);
            if (!ball) continue;
            ++balls;
            for (int d = 0; d < kCircumCount; ++d) {
                SCOPED_TRACE(testing::Message() << "cell " << row << "," << col << " direction " << d);
                const _Pos n = board::neighbourCell(_Pos(row, col), d);
                // validPos comes first, so getBall is asked only for cells it accepts; the rest
                // must have a null link.
                BaseBall* expected = board_->validPos(n) ? board_->getBall(n) : nullptr;
                EXPECT_EQ(ball->getCircumBall(d), expected);
                if (!expected) continue;
                ++links;
                // Opposite directions are three apart: left is 0 and right is 3.
                EXPECT_EQ(expected->getCircumBall((d + 3) % kCircumCount), ball);
            }
        }
    EXPECT_EQ(balls, 21);
    // Each adjacent pair is counted twice, once from either end. The bound keeps the test from
    // passing on a map with hardly any links.
    EXPECT_GT(links, 20);  // the map has neighbours in every direction
}

TEST_F(Grid, DamagedLevelDataLeavesCellsEmptyWithoutACrash) {
    // Kinds 13, 22 and 40 make no ball; a row longer than its width is cut; an empty row is skipped.
    makeBoard({"13 22 40 R", "", "R R R R R R R R R R R R R R"}, 0, {}, false);
    EXPECT_EQ(board_->getBall(0, 0), nullptr);
    EXPECT_EQ(board_->getBall(0, 3)->getKindType(), BaseBall::KIND_COLOR);
    // The empty row still takes up index 1, so the long row lands at row 2.
    EXPECT_EQ(board_->getRowCount(), 3);
    EXPECT_EQ(board_->getBall(2, 10)->getBallValue(), 1);
}

TEST_F(Grid, AMapLongerThanTheGridIsCutAtThreeHundredRows) {
    std::vector<std::string> rows(320, "R . . . . . . . . . .");
    for (size_t i = 1; i < rows.size(); i += 2) rows[i] = "R . . . . . . . . .";
    makeBoard(rows, 0, {}, false);
    EXPECT_EQ(board_->getRowCount(), 300);
    EXPECT_NE(board_->getBall(299, 0), nullptr);
}

TEST_F(Grid, BigGoldSatellitesKnowTheirCentre) {
    makeBoard({". 21 21 . . . . . . . .", " 21 20 21 . . . . . . .", ". 21 21 . . . . . . . ."}, 3, {},
              false);
    auto* sub = dynamic_cast<GoldBigSubBall*>(board_->getBall(0, 1));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getCenterPos(), _Pos(1, 1));
    board_->updateRetain();
    // The centre and its six satellites count as one goal, not seven.
    EXPECT_EQ(board_->getBigGoldNum(), 1);
    EXPECT_EQ(GameMgr::getInstance()->getRetainTaskBall(), 1);
}

TEST_F(Grid, SetMapBallLinksAndUnlinksBothSides) {
    makeBoard({"R R R . . . . . . . ."}, 0, {}, false);
    BaseBall* middle = board_->getBall(0, 1);
    board_->setMapBall(_Pos(0, 1), middle, true);  // the same ball keeps its links
    EXPECT_EQ(middle->getCircumBall(CIRCUM_LEFT), board_->getBall(0, 0));
    board_->setMapBall(_Pos(0, 1), nullptr, true);
    EXPECT_EQ(board_->getBall(0, 0)->getCircumBall(CIRCUM_RIGHT), nullptr);
    EXPECT_EQ(board_->getBall(0, 2)->getCircumBall(CIRCUM_LEFT), nullptr);
    board_->setMapBall(_Pos(300, 0), middle, true);  // outside: logged, nothing changes
    // Rows run from 0 to 299, so row 300 is the first one refused.
    EXPECT_EQ(logCount("outside the grid"), 1);
}

TEST_F(Grid, RingsInsideTheRowsInUseOmitRowMinusOne) {
    makeBoard({"R R R R R R R R R R R", " R R R R R R R R R R"}, 0, {}, false);
    const auto ring = board_->getRingPosVec(_Pos(0, 5), 1);
    // Of the six cells around (0,5), the two above fall in row -1, leaving left, right and the two
    // below.
    EXPECT_EQ(ring.size(), 4u);
    for (const _Pos& p : ring) EXPECT_GE(p.row, 0);
}

TEST_F(Grid, TheTargetYKeepsTheFillRowsAndTrimsEmptyRows) {
    makeBoard({}, 0, {}, false);
    EXPECT_EQ(board_->getRowCount(), 0);
    // With no rows loaded, the seven fill rows alone set the height: about 1036.79.
    EXPECT_FLOAT_EQ(board_->getLatestMapPositionY(), 642.7499f + 7 * 56.29165f);
}

TEST_F(Grid, GoalCountersFollowTheGoal) {
    makeBoard({"r R R . . . . . . . .", " 19 . . . . . . . . ."}, 1, {}, false);
    board_->updateRetain();
    // Three, one and one make five from four balls, so one ball is in two counters.
    EXPECT_EQ(board_->getBallNum(), 3);
    EXPECT_EQ(board_->getLoongNum(), 1);
    EXPECT_EQ(board_->getSmallGoldNum(), 1);
    EXPECT_EQ(GameMgr::getInstance()->getRetainTaskBall(), 1);
}

TEST_F(Grid, ClearingAroundACellWalksElevenRingsOnASmallBoard) {
    std::vector<std::string> rows;
    for (int r = 0; r < 5; ++r) rows.push_back(r % 2 ? "R R R R R R R R R R" : "R R R R R R R R R R R");
    rows[4] = "R R R R R R R R R R 16";
    makeBoard(rows, 0, {}, false);
    board_->clearAllBalls(_Pos(0, 0));
    // Cell (4,10) is 12 steps from (0,0): four diagonal steps reach column 2, then eight go right.
    // The other balls are at most 11 away, so eleven rings reach them all.
    EXPECT_EQ(board_->getPowerWaves().size(), 11u);
    size_t marked = 0;
    for (const auto& w : board_->getPowerWaves()) marked += w.size();
    EXPECT_EQ(marked, 53u - 2u);  // every ball but the centre and the invincible slab
    EXPECT_GT(board_->getBall(4, 10)->getLife(), 0);
}

TEST_F(Grid, PoolsHandBackTheirBallsWithTheNewKindWord) {
    makeBoard({"R . . . . . . . . . ."}, 0, {}, false);
    BaseBall* ball = board_->popBall(kindOf("B"));
    ASSERT_NE(ball, nullptr);
    board_->pushBall(ball);
    EXPECT_TRUE(ball->getRecycleState());
    // The five rows hold 11 + 10 + 11 + 10 + 11 = 53 balls.
    EXPECT_EQ(board_->popBall(kindOf("G")), ball);  // the same ball, recoloured
    EXPECT_EQ(ball->getBallValue(), 4);
    BaseBall* dropped = board_->popDropBall(kindOf("Y"));
    // Drop balls go back through their own push and pop pair, which also hides and shows them.
    board_->pushDropBall(dropped);
    EXPECT_FALSE(dropped->isVisible());
    EXPECT_EQ(board_->popDropBall(kindOf("Y")), dropped);
    EXPECT_TRUE(dropped->isVisible());
    // A null result is normal for kinds the pools don't serve, so callers must check for it.
    EXPECT_EQ(board_->popBall(23), nullptr);  // booster balls are not pooled
    EXPECT_EQ(board_->popDropBall(13), nullptr);
}
