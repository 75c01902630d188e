#pragma once

#include "ui/base/BaseDialog.h"
#include "ui/dialog/LevelWinCommit.h"

class GetUI;
struct LevelData;

// The win dialog of a level. Building it commits the result (see commitLevelWin); it then plays
// the stars, offers the coins of the new stars with the claim bar (x2 for a rewarded ad), counts
// the gold up, reports the level's end and goes back to the map.
class NormalGameOverDialog : public BaseDialog {
public:
    static NormalGameOverDialog* create();
    NormalGameOverDialog();
    ~NormalGameOverDialog() override;

    void onInitView() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEnterAnimFinish() override;
    void onLayoutMissing() override;  // claims the coins and goes back to the map

    void onClickBtnCliaim(eng::Ref* sender);
    void showBtnCliaim();
    void onUpdateGold(float dt);
    void onUpdateScore(float dt);
    void playMultipleAnim();

    const LevelWinResult& getResult() const { return result_; }
    int getPendingCoins() const { return pendingCoins_; }
    bool isClaimed() const { return claimed_; }
    GetUI* getClaimBar() const { return claimBar_; }
    eng::Node* getNextButton() const { return nextButton_; }
    int getShownScore() const { return shownScore_; }
    int getShownGold() const { return gold_; }

    static constexpr int kMultiple = 2;

private:
    void onStarEvent(const std::string& event);
    void onStarsDone();
    void endReport(int ballFinish);
    void leaveToMap(bool collectStars);
    eng::Node* node(const std::string& path) const;

    LevelWinResult result_;
    int score_ = 0;
    int scoreStep_ = 1;
    int shownScore_ = 0;
    int newStars_ = 0;
    eng::Node* goldLabel_ = nullptr;
    int gold_ = 0;
    int pendingCoins_ = 0;
    int goldStep_ = 1;
    eng::Node* nextButton_ = nullptr;
    GetUI* claimBar_ = nullptr;
    int addedStars_ = 0;
    eng::Node* numberLabel_ = nullptr;
    int numberValue_ = 0;
    bool claimed_ = false;
    eng::Node* scoreLabel_ = nullptr;
    int scoreSoundId_ = -1;
    int levelId_ = 0;
    int multiple_ = kMultiple;
    LevelData* levelData_ = nullptr;
    int leftBallsAtWin_ = 0;
    bool leaving_ = false;
};
