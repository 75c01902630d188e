#pragma once

#include <deque>
#include <string>

#include "game/board/PlayViews.h"

namespace eng {
class Animate;
class Sprite;
namespace ui {
class LoadingBar;
}
}  // namespace eng
class CsbNode;
class SpriteText;
struct LevelData;

// The play screen's top bar: the level's score counting up, the star bar with its three marks and
// the stars flying into them, the goal icon with the counter of what is left, the coins of a coin
// level flying into their icon, and the pause button. The play screen registers it with the game
// manager, which forwards the board's score and goal reports here.
class TopView : public BoardTopBar {
public:
    static TopView* create();
    TopView();
    ~TopView() override;

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override {}
    void onBtnClicked(eng::ui::Widget* button) override;

    virtual void updateView();  // score 0, counter "00/20", marks hidden, bar empty, the goal's icon
    virtual SpriteText* getTxtScore() const { return txtScore_; }
    virtual void setTxtScore(SpriteText* t) { txtScore_ = t; }
    virtual SpriteText* getTxtState() const { return txtState_; }
    virtual void setTxtState(SpriteText* t) { txtState_ = t; }
    virtual eng::Sprite* getInterval1() const { return intervals_[0]; }
    virtual eng::Sprite* getInterval2() const { return intervals_[1]; }
    virtual eng::Sprite* getInterval3() const { return intervals_[2]; }
    virtual eng::Sprite* getStar1() const { return stars_[0]; }
    virtual eng::Sprite* getStar2() const { return stars_[1]; }
    virtual eng::Sprite* getStar3() const { return stars_[2]; }
    virtual eng::ui::LoadingBar* getBar() const { return bar_; }
    virtual void setBar(eng::ui::LoadingBar* b) { bar_ = b; }
    virtual bool getState() const { return state_; }
    virtual void setState(bool s) { state_ = s; }
    virtual int getStarScore1() const { return starScores_[0]; }
    virtual void setStarScore1(int s) { starScores_[0] = s; }
    virtual int getStarScore2() const { return starScores_[1]; }
    virtual void setStarScore2(int s) { starScores_[1] = s; }
    virtual int getStarScore3() const { return starScores_[2]; }
    virtual void setStarScore3(int s) { starScores_[2] = s; }
    virtual int getCurScore() const { return score_; }
    virtual void setCurScore(int score);  // counts the label up towards it, from 0.1 s on
    virtual int getRetainNum() const { return retain_; }
    void setRetainNum(int count) override;  // the goal counter, when it changed
    virtual int getLoongAllNum() const { return loongAll_; }
    void setLoongAllNum(int count) override;  // the dragon total, when it changed
    eng::Sprite* getTaskIcon() const override { return taskIcon_; }
    virtual void setTaskIcon(eng::Sprite* icon) { taskIcon_ = icon; }
    const std::deque<eng::Sprite*>& getWaitFlyStars() const { return waitFlyStars_; }

    void addScore(int points);
    void updateRetain(int count);  // the counter's text; at 0 the goal-complete animation, once
    void show();                   // slides in from above
    void hide();                   // slides out upwards
    void showAlpha(bool shown);    // "out" while the player aims, "in" after; only on a change

    int getShownScore() const { return shownScore_; }
    int getPendingScore() const { return pendingScore_; }
    int getScoreStep() const { return scoreStep_; }
    bool isGoalDone() const { return goalDone_; }
    bool isStarGold(int index) const { return index >= 0 && index < 3 && starGold_[index]; }

    // The bar's fill in percent for a shown score and the three thresholds, kept within 0..100.
    static float barPercent(float shown, int t1, int t2, int t3);
    // The goal counter's text for a goal type, the count left and the dragons (or big coins) in all.
    static std::string goalText(int targetType, int left, int total);

    static constexpr float kStarMarks[3] = {0.25f, 0.55f, 0.9f};
    static constexpr float kSlideHeight = 300.f;
    static constexpr float kSlideTime = 0.5f;
    static constexpr int kPauseTag = 85;
    static constexpr const char* kGetStarNoti = "game_game_get_star\t";

private:
    void onScoreTick(float dt);
    void queueStar(int index);
    void onGetStar(eng::Ref*);
    void onFlyStar(eng::Ref* animNode);
    void onCoinCleared(eng::Ref* ball);
    void onSaveOneLoong(eng::Ref*);
    void onGameTaskFinish();
    void playGoldLightAnim(const eng::Vec2& position);
    int targetType() const;
    int goalTotal() const;  // the "all" of a done/all counter
    eng::Node* barNode() const { return barNode_; }

    SpriteText* txtScore_ = nullptr;
    SpriteText* txtState_ = nullptr;
    eng::Sprite* intervals_[3] = {nullptr, nullptr, nullptr};
    eng::Node* intervalBgs_[3] = {nullptr, nullptr, nullptr};
    eng::Sprite* stars_[3] = {nullptr, nullptr, nullptr};
    bool starGold_[3] = {false, false, false};
    eng::ui::LoadingBar* bar_ = nullptr;
    eng::Node* barNode_ = nullptr;
    eng::Node* coinIcon_ = nullptr;
    eng::Sprite* taskIcon_ = nullptr;
    bool state_ = false;
    int starScores_[3] = {0, 0, 0};
    int score_ = 0;
    int shownScore_ = 0;
    int pendingScore_ = 0;
    int scoreStep_ = 0;
    int retain_ = 0;
    int loongAll_ = 0;
    int coinsAll_ = 0;  // the most big coins the board has reported this level
    std::deque<eng::Sprite*> waitFlyStars_;
    eng::Sprite* lastQueuedStar_ = nullptr;
    CsbNode* goalAnim_ = nullptr;
    bool goalDone_ = false;
    bool aimShown_ = false;
    eng::Animate* coinAnimate_ = nullptr;  // held for the bar's life
    CsbNode* goldLight_ = nullptr;
};
