#pragma once

#include "ui/base/BaseView.h"

class HomeView;
class SpriteText;

// The home screen's bottom bar: the next level to play, with the button that opens its level-start
// dialog, and the settings button. It rests above the banner ad and slides down while the map
// scrolls.
class HomeButtomView : public BaseView {
public:
    static HomeButtomView* create();
    HomeButtomView();

    virtual HomeView* getHomeView() const { return HomeView_; }
    virtual void setHomeView(HomeView* v) { HomeView_ = v; }

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void setNextLevel(int level);  // capped at the last level of the table
    int getNextLevel() const { return nextLevel_; }
    eng::Vec2 getRestPosition() const { return restPosition_; }

    static constexpr int kLevelTag = 315;
    static constexpr int kSettingsTag = 316;

private:
    void placeAtRest(eng::Ref* = nullptr);
    void onCollectStars(eng::Ref*);
    void onScrollBegin(eng::Ref*);
    void onScrollEnd(eng::Ref*);

    HomeView* HomeView_ = nullptr;
    eng::Node* levelButton_ = nullptr;
    int nextLevel_ = 1;
    eng::Vec2 restPosition_;
    SpriteText* levelLabel_ = nullptr;
};
