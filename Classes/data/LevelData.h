#pragma once

#include <string>
#include <vector>

// A level's goal. Every level of goal COINS is played as a daily-challenge level.
enum LevelTargetType : int {
    LEVEL_TARGET_CLEAR = 0,  // clear every colour ball
    LEVEL_TARGET_LOONG = 1,  // save the dragons
    LEVEL_TARGET_NYAN = 2,   // lead the nyan to the top
    LEVEL_TARGET_COINS = 3,  // collect the big coins
};

// One score stage: the score that reaches it and the item and count it pays.
struct LevelStage {
    int score = 0;
    int reward = 0;  // an ItemId
    int num = 0;
};

// One level as the game plays it: the board and queue from its level file, the shots, colour
// rule, background, tutorial and stages from the level table.
struct LevelData {
    int id = 0;
    int targetType = LEVEL_TARGET_CLEAR;
    int nyan = 0;  // row * 1000 + column as the editor wrote it; below 1000 means no cell
    int bubbles = 30;
    int logic = 4;
    std::string bg;
    std::string course;
    std::vector<std::vector<int>> map;  // rows of kind words, row 0 on top
    std::vector<int> nexts;             // preset shooter queue
    std::vector<LevelStage> stages;     // stage 0 at score 0, then the one-, two- and three-star scores
};
