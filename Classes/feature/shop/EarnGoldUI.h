#pragma once

#include <string>

#include "ui/base/BaseView.h"

class SpriteText;

// The home screen's free-coins button: five rewarded ads a day, 100 coins each, two minutes apart.
// It shares its saved counters with the shop's free-coins row; neither grants the coins itself:
// "noti_earn_ads_gold" asks the home top bar to add them.
class EarnGoldUI : public BaseView {
public:
    static EarnGoldUI* create();
    EarnGoldUI();

    virtual int getLastYDay() const { return lastYDay_; }
    virtual void setLastYDay(int day);
    virtual int getRetainTimes() const { return retainTimes_; }
    virtual void setRetainTimes(int times);

    void onInitView() override;
    void onInitListners() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEarnAdsGold(eng::Ref* object);
    void updateView();

    bool isCooling() const { return cooling_; }
    SpriteText* getCountdownLabel() const { return countdown_; }
    SpriteText* getUsesLabel() const { return hotLabel_; }

    // A new local day gives the five uses back (the shop and the button share this rule).
    static void refreshDay();
    // "%02d:%02d" of the seconds left: minutes modulo 60, seconds; never below zero.
    static std::string formatCountdown(int seconds);
    // Hands out a rewarded free-coins ad's 100 coins: the home top bar adds them when the home
    // screen is up; anywhere else (inside a level) a reward dialog grants and shows them.
    static void deliverFreeCoins();

    static constexpr int kFromLevel = 11;  // the best new level from which free coins are offered
    static constexpr int kDailyUses = 5;
    static constexpr int kCoolDown = 120;  // seconds between two ads from this button
    static constexpr int kAmount = 100;
    static constexpr float kTouchFallback = 3.f;  // seconds after the reward

private:
    void countdownTick(float dt);
    void tap();
    void onAdWatched();

    int lastYDay_ = 0;
    int retainTimes_ = kDailyUses;
    bool cooling_ = false;
    bool adPlaying_ = false;  // its ad shows, with the game's touches blocked
    SpriteText* goldLabel_ = nullptr;
    SpriteText* countdown_ = nullptr;
    SpriteText* hotLabel_ = nullptr;
    eng::Node* hotBg_ = nullptr;
    eng::Node* clock_ = nullptr;
    eng::Node* complete_ = nullptr;
};
