#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "game/board/NyanPath.h"
#include "ui/base/CsbNode.h"
#include "ui/game/ShooterView.h"

// The nyan goal: where the spirit can fly after a turn, the points of its flight, and a nyan level
// played on the board: the flight up a channel to row 0 and the win, and the rows squeezed out below.
namespace {

// A channel of free cells up the middle: column 5 of even rows, columns 4 and 5 of odd rows.
std::vector<std::string> channelRows(int rows) {
    std::vector<std::string> map;
    for (int r = 0; r < rows; ++r)
        map.push_back(r % 2 == 0 ? "R B Y G R . R G Y B R" : "B Y G R . . R G Y B");
    return map;
}

struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    _Pos nyan;
    bool atStart;
    std::vector<_Pos> path;
};

class NyanPathSearch : public ::testing::TestWithParam<PathCase> {};

TEST_P(NyanPathSearch, FindsTheHighestReachableCell) {
    const PathCase& c = GetParam();
    const MapGrid grid(c.rows);
    nyan::PathQuery q;
    q.nyan = c.nyan;
    q.rowCount = grid.rowCount();
    q.atStart = c.atStart;
    q.hasBall = [&grid](int row, int col) { return grid.kindAt(row, col) != 0; };
    EXPECT_EQ(nyan::findFlyPath(q), c.path);
}

const std::vector<std::string> kFull = {"R B Y G R B Y G R B Y", "B Y G R B Y G R B Y",
                                        "R B Y G R B Y G R B Y"};

INSTANTIATE_TEST_SUITE_P(
    Grids, NyanPathSearch,
    ::testing::Values(
        // Up the channel; both first steps reach row 0 as fast, the upper-right one is found first.
        PathCase{"UpAChannel", channelRows(4), {4, 5}, false, {{4, 5}, {3, 5}, {2, 5}, {1, 5}, {0, 5}}},
        // Below an odd number of rows it hangs between (3, 4) and (3, 5) and starts from the middle line.
        PathCase{"FromBetweenTwoCells", channelRows(3), {3, 4}, true, {{2, 5}, {1, 5}, {0, 5}}},
        // Walled in from above it stays where it is.
        PathCase{"WalledIn", kFull, {3, 5}, false, {{3, 5}}},
        // A shot into its own cell: it drops into the free cell below in its own column.
        PathCase{"AShotIntoItsCell", kFull, {2, 5}, false, {{2, 5}, {3, 5}}},
        // Balls below the nyan's row are not a way round: it may go no deeper than the row under it.
        PathCase{
            "NoWayRoundBelow",
            {"R B Y G R B Y G R B Y", "B Y G R . B Y G R B", "R B Y G R B Y G R B Y", "B Y G R B Y G R B Y"},
            {1, 4},
            false,
            {{1, 4}}}),
    [](const ::testing::TestParamInfo<PathCase>& c) { return c.param.name; });

TEST(NyanFlight, AStraightOpenPathIsOneRunOfEvenlySpacedPoints) {
    const std::vector<_Pos> path = {{4, 5}, {3, 5}, {2, 5}, {1, 5}, {0, 5}};
    const auto points = nyan::flightPoints(path, board::cellCentre(4, 5), [](_Pos, _Pos) { return false; });
    ASSERT_EQ(points.size(), 5u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, 0.f, 1e-3f);
        EXPECT_NEAR(points[i].y,
                    board::cellY(4) + (board::cellY(0) - board::cellY(4)) * static_cast<float>(i) / 4.f,
                    1e-3f);
    }
}

TEST(NyanFlight, TurnsOnlyWhereBallsLieBetweenTheCells) {
    const std::vector<_Pos> path = {{4, 5}, {3, 5}, {2, 5}, {1, 5}, {0, 5}};
    // From the first cell the way to row 2 and above is blocked: the first run ends at (3, 5).
    auto blocked = [](_Pos from, _Pos to) { return from == _Pos(4, 5) && to.row <= 2; };
    const auto points = nyan::flightPoints(path, board::cellCentre(4, 5), blocked);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[1], board::cellCentre(3, 5));
    const eng::Vec2 a = board::cellCentre(3, 5), b = board::cellCentre(0, 5);
    EXPECT_NEAR(points[2].x, a.x + (b.x - a.x) / 3.f, 1e-3f);
    EXPECT_NEAR(points[3].y, a.y + (b.y - a.y) * 2.f / 3.f, 1e-3f);
    EXPECT_EQ(points[4], b);
}

TEST(NyanFlight, StartsFromTheNyansOwnPlaceWhenItIsBetweenCells) {
    const eng::Vec2 between(0.f, board::cellY(3));
    const auto points = nyan::flightPoints({{2, 5}, {1, 5}}, between, [](_Pos, _Pos) { return false; });
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], between);
    EXPECT_EQ(points[1], board::cellCentre(2, 5));
}

// --- on the board -----------------------------------------------------------------------------------

class NyanBoard : public BoardFixture {
protected:
    // Runs the turn end's nyan step and steps until the turn's counters are back at rest.
    void flyAndSettle(int frames = 600) {
        ASSERT_TRUE(board_->checkAndMoveNyan());
        for (int i = 0; i < frames && (board_->getWaitClearBallCount() > 0 || board_->getDropCount() > 0);
             ++i)
            step();
        EXPECT_EQ(board_->getWaitClearBallCount(), 0);
        EXPECT_EQ(board_->getDropCount(), 0);
    }
};

TEST_F(NyanBoard, TheNyanFliesUpTheChannelToRowZeroAndWinsTheLevel) {
    makeBoard(channelRows(4), LEVEL_TARGET_NYAN);
    CsbNode* nyan = board_->getNyanNode();
    ASSERT_NE(nyan, nullptr);
    EXPECT_TRUE(nyan->isVisible());
    EXPECT_EQ(board_->getNyanPos(), _Pos(4, 5));
    EXPECT_EQ(GameMgr::getInstance()->getRetainTaskBall(), 4);
    flyAndSettle();
    EXPECT_EQ(board_->getNyanPos(), _Pos(0, 5));
    EXPECT_NEAR(nyan->getPositionX(), board::cellX(0, 5), 0.5f);
    EXPECT_NEAR(nyan->getPositionY(), board::cellY(0), 0.5f);
    EXPECT_NEAR(nyan->getRotation(), 0.f, 0.01f);
    // The turn ends on the nyan at the top: the goal counter reaches 0 and the level is won.
    for (int i = 0; i < 600 && !board_->getWindupStarted(); ++i) step();
    EXPECT_EQ(GameMgr::getInstance()->getRetainTaskBall(), 0);
    EXPECT_GE(countOf("game_game_over\t"), 1);
    EXPECT_TRUE(board_->getNyanWinPlayed());
    EXPECT_TRUE(board_->getWindupStarted()) << "the nyan's win hands over to the leftover-ball bonus";
    // A second win request plays nothing more.
    board_->playNyanWinAnim();
    EXPECT_EQ(countOf("noti_game_show_skip_btn"), board_->getShooterView()->getRetainCount() > 0 ? 1 : 0);
}

TEST_F(NyanBoard, RowsFiveBelowTheFlyingNyanAreSqueezedOutAndTheBoardFollowsIt) {
    makeBoard(channelRows(12), LEVEL_TARGET_NYAN);
    const float startY = board_->getBallParent()->getPositionY();
    ASSERT_EQ(board_->getRowCount(), 12);
    flyAndSettle(1200);
    EXPECT_EQ(board_->getNyanPos(), _Pos(0, 5));
    // With the nyan in row 0 every row from the fifth down has gone.
    EXPECT_EQ(board_->getRowCount(), 5);
    for (int r = 5; r < 12; ++r)
        for (int c = 0; c < 11; ++c) EXPECT_EQ(board_->getBall(r, c), nullptr) << r << "," << c;
    EXPECT_NE(board_->getBall(4, 0), nullptr) << "the rows near the nyan stay";
    EXPECT_LT(board_->getBallParent()->getPositionY(), startY) << "the board scrolled down with the nyan";
    EXPECT_TRUE(board_->getDropQueue().empty());
}

TEST_F(NyanBoard, AWalledInNyanStaysAndTheTurnGoesOn) {
    makeBoard({"R B Y G R B Y G R B Y", "B Y G R B Y G R B Y"}, LEVEL_TARGET_NYAN);
    EXPECT_FALSE(board_->checkAndMoveNyan());
    EXPECT_EQ(board_->getNyanPos(), _Pos(2, 5));
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
}

TEST_F(BoardFixture, OnlyTheNyanGoalTakesOverTheTurn) {
    makeBoard(channelRows(4), LEVEL_TARGET_CLEAR);
    EXPECT_FALSE(board_->checkAndMoveNyan());
    EXPECT_EQ(board_->getNyanNode(), nullptr);
}

}  // namespace
