#pragma once

#include <functional>
#include <random>
#include <string>

class CourseDialog;
class TipsDialog;
class GameBoard;

// What one level played to its end by the automated player came to.
struct LevelRun {
    int levelId = 0;
    int targetType = 0;
    bool won = false;
    int shotsUsed = 0;
    int shotsGiven = 0;  // the level's own shots (extras from the energy slot not counted)
    int score = 0;
    int bonus = 0;  // of the score, what the shots left over scored at the win
    int stars = 0;
    long frames = 0;
    double cpuSeconds = 0.0;
    std::string failure;  // empty when the run ended cleanly, won or lost; else what went wrong
    int failureShot = 0;  // the shot the failure came at (0: before the first)
};

// Plays one shipped level headless through the game's own play screen and board, in this process:
// the level entered as the player enters it, each shot chosen by trying the aim angles with the
// board's own prediction (what the landing clears and drops), fired through the shooter, and the
// turn stepped frame by frame to the win or fail dialog. It is also a soak: a turn that never ends,
// a turn barrier or touch block left up when the shooter is ready, and anything the asset tree
// lacks are failures of the run.
class AutoPlayer {
public:
    // `assets`: the asset tree's folder; `dataDir`: a fresh, empty data folder for the saved state.
    AutoPlayer(std::string assets, std::string dataDir, unsigned int seed);

    // Called before each shot with its number (1 for the first): a crash report names it.
    void setShotObserver(std::function<void(int)> observer) { shotObserver_ = std::move(observer); }

    // Leaves pictures of the level's board (at its first shot, and at its end) in this folder.
    void setPictureFolder(std::string folder) { pictures_ = std::move(folder); }

    LevelRun play(int levelId);

    // Starts the game and enters the level as `play` does, up to the shooter's first ball (a
    // tutorial card closed with its play button); the board and the shooter are then the game
    // manager's. False, with the reason in `run.failure`, when the level cannot be reached.
    bool open(int levelId, LevelRun& run);

private:
    struct Aim {
        float radian = 0.f;
        double value = -1.0;
        bool clears = false;
    };

    bool boot();
    bool enterLevel(int levelId, LevelRun& run);
    bool waitReady(LevelRun& run, int shot);
    void pressPlay(CourseDialog* card);
    void declineOffer(TipsDialog* offer);
    Aim bestAim(GameBoard* board);
    double aimValue(GameBoard* board) const;
    bool playTurn(LevelRun& run, int shot);
    void finish(LevelRun& run);
    bool soakFailure(LevelRun& run, int shot, const char* when);
    void step();
    void picture(int levelId, const char* moment, LevelRun& run);

    std::string assets_;
    std::string dataDir_;
    unsigned int seed_;
    std::mt19937 jitterStream_;
    std::uniform_real_distribution<double> jitter_{0.0, 0.5};
    long frames_ = 0;
    std::function<void(int)> shotObserver_;
    std::string pictures_;
};
