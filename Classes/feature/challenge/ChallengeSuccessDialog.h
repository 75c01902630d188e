#pragma once

#include "ui/base/BaseDialog.h"

namespace eng {
class Sprite;
}
class SpriteText;
struct LevelData;

// The win of a daily-challenge level: the coins hit on the board counted into the wallet with a
// shining coin, then the calendar with the day's coin flying into place. Marks the day won.
class ChallengeSuccessDialog : public BaseDialog {
public:
    // `coinBalls`: the coin balls the board held at the level's start (its getSmallGoldAllCnt).
    static ChallengeSuccessDialog* create(int coinBalls);

    void onInitView() override;
    void onEnterView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void onClaim();
    void countUpTick(float dt);

    // Coins added a tick: a tenth of them from 10 coins on, else one.
    static int countStepFor(int coins) { return coins >= 10 ? coins / 10 : 1; }

    int getShownGold() const { return shownGold_; }
    int getCoinCount() const { return coinCount_; }
    int getCountStep() const { return countStep_; }
    bool isClaimed() const { return claimed_; }

private:
    explicit ChallengeSuccessDialog(int coinBalls);
    void openCalendar();
    void showGold();

    int levelId_ = 0;
    int shownGold_ = 0;
    int coinCount_ = 0;
    int countStep_ = 0;
    bool claimed_ = false;
    LevelData* levelData_ = nullptr;
    SpriteText* goldText_ = nullptr;
    eng::Sprite* shine_ = nullptr;
};
