#pragma once

struct LevelData;

// What a won level commits before its win dialog shows anything.
struct LevelWinResult {
    int levelId = 0;
    int score = 0;
    bool firstWin = false;  // the level had never been passed
    int previousStars = 0;
    int newStars = 0;      // 0..3 by the level's star stages
    int addedStars = 0;    // against the previous best; 0 or negative when not improved
    int pendingCoins = 0;  // the coins of the new stars, parked until claimed
};

// Commits a won level: daily tasks, the stars when they improve (and the pass of a first win in
// any case), the added stars for the map, "game_first_level", the home feature-button flag, the
// win streak and the stars' coins parked as pending gold, which the next start of the game
// credits when the claim never comes.
LevelWinResult commitLevelWin(int levelId, int score, const LevelData* level);

// Stars a score earns on the level's four stages; fewer stages earn none.
int starsForScore(const LevelData* level, int score);
