#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/balls/BaseBall.h"
#include "game/board/AimPredictor.h"
#include "game/board/BallKindMgr.h"
#include "game/board/BoardScroll.h"
#include "game/board/BoardTurn.h"
#include "game/board/GameBoard.h"
#include "tests/support/EngineFixture.h"

// Kind words from a small map language, as the level sources write it: "." empty, R B Y G P C O
// colour balls (lower case: carrying a dragon); A an air ball, S stone, W wood with 2 hits, E energy, X bomb;
// a trailing "*" ties the ball with a knot, a trailing "#" closes its shield; any integer is a kind word as
// it stands.
inline int kindOf(const std::string& token) {
    if (token.empty() || token == ".") return 0;
    std::string t = token;
    int extra = 0;
    while (!t.empty() && (t.back() == '*' || t.back() == '#')) {
        extra |= t.back() == '*' ? (1 << 23) : (1 << 12);
        t.pop_back();
    }
    const std::string colours = "RBYGPCO";
    int w = 0;
    const std::string dragons = "rbygpco";
    if (t.size() == 1 && colours.find(t[0]) != std::string::npos)
        w = kindword::colorBall(static_cast<int>(colours.find(t[0])) + 1);
    else if (t.size() == 1 && dragons.find(t[0]) != std::string::npos)
        w = kindword::colorBall(static_cast<int>(dragons.find(t[0])) + 1) | (1 << 11);
    else if (t == "A")
        w = BaseBall::KIND_ALPHA;
    else if (t == "S")
        w = BaseBall::KIND_STONE;
    else if (t == "W")
        w = BaseBall::KIND_WOOD | (2 << 6);
    else if (t == "E")
        w = BaseBall::KIND_ENERGY;
    else if (t == "X")
        w = BaseBall::KIND_BOMB;
    else
        w = std::stoi(t);
    return w | extra;
}

inline std::vector<std::vector<int>> mapOf(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> map;
    for (const auto& line : rows) {
        std::istringstream in(line);
        std::vector<int> row;
        std::string token;
        while (in >> token) row.push_back(kindOf(token));
        map.push_back(row);
    }
    return map;
}

// The aim's view of a map of kind words.
struct MapGrid : board::AimGrid {
    std::vector<std::vector<int>> rows;
    int used = 0;
    explicit MapGrid(const std::vector<std::string>& text) : rows(mapOf(text)) {
        for (size_t r = 0; r < rows.size(); ++r)
            for (int w : rows[r])
                if (w) used = static_cast<int>(r) + 1;
    }
    int rowCount() const override { return used; }
    int kindAt(int r, int c) const override {
        if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 || c >= static_cast<int>(rows[r].size()))
            return 0;
        return rows[r][c];
    }
};

// Reaches into the board where a test sets up what a turn would have left behind.
class GameBoardTestAccess {
public:
    static void setRowCount(GameBoard* b, int rows) { b->setRowCount(rows); }
    static float& mapY(GameBoard* b) { return b->scroll_->mapY; }
    static float& mapTargetY(GameBoard* b) { return b->scroll_->mapTargetY; }
    static bool& turnActive(GameBoard* b) { return b->turn_->turnActive; }
};

// A board of a given map in the running scene, with the shooter and energy slot brought in as the
// level's opening does, its clear step running, and the play sheet loaded.
class BoardFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameMgr::destroyInstance();
        GameData::getInstance(true);
        eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/ball.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/game.plist");
    }
    void TearDown() override {
        if (board_ && board_->getParent()) board_->removeFromParent();
        board_ = nullptr;
        stepFrames(1);
        GameData::getInstance()->setLevelData(nullptr);
        GameMgr::destroyInstance();
        EngineFixture::TearDown();
    }

    GameBoard* makeBoard(const std::vector<std::string>& rows, int targetType = 0,
                         std::vector<int> nexts = {}, bool open = true) {
        level_.id = 1;
        level_.map = mapOf(rows);
        level_.targetType = targetType;
        level_.nexts = std::move(nexts);
        GameData::getInstance()->setLevelData(&level_);
        board_ = GameBoard::create();
        scene()->addChild(board_);
        GameMgr::getInstance()->setGameBoard(board_);
        if (open) board_->onTargetTypeAnimFinish();
        stepFrames(open ? kShooterEntranceFrames : 1);
        return board_;
    }
    // Steps until the board hands out its next ball or ends the level (at most `seconds`).
    bool runTurn(float seconds = 10.f) {
        const int next = countOf("shooter_create_next_ball"), over = countOf("game_game_over\t");
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            step();
            if (countOf("shooter_create_next_ball") > next || countOf("game_game_over\t") > over) return true;
        }
        return false;
    }
    int ballsOnBoard() const {
        int n = 0;
        for (int r = 0; r < board_->getRowCount(); ++r)
            for (int c = 0; c < 11; ++c) n += board_->getBall(r, c) != nullptr;
        return n;
    }

    // The shooter scales in for 0.4 s before it takes a touch.
    static constexpr int kShooterEntranceFrames = 26;
    LevelData level_;
    GameBoard* board_ = nullptr;
};
