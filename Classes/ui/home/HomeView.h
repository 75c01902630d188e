#pragma once

#include "ui/base/BaseView.h"

class HomeButtomView;
class HomeTopView;
class MapView;

// The home screen's root view: the level map filling the screen, the top bar (lives, coins, the
// feature buttons) and the bottom bar (next level, settings). Entering it plays the home music; its
// map takes the start-up screen away.
class HomeView : public BaseView {
public:
    static HomeView* create();
    HomeView();

    virtual MapView* getMapView() const { return MapView_; }
    virtual void setMapView(MapView* v) { MapView_ = v; }
    virtual HomeTopView* getHomeTopView() const { return HomeTopView_; }
    virtual void setHomeTopView(HomeTopView* v) { HomeTopView_ = v; }
    virtual HomeButtomView* getHomeButtomView() const { return HomeButtomView_; }
    virtual void setHomeButtomView(HomeButtomView* v) { HomeButtomView_ = v; }
    virtual int getNextLevelId() const { return NextLevelId; }
    virtual void setNextLevelId(int id);  // only ever raises the saved id

    void onInitView() override;
    void onEnterView() override;

private:
    MapView* MapView_ = nullptr;
    HomeTopView* HomeTopView_ = nullptr;
    HomeButtomView* HomeButtomView_ = nullptr;
    int NextLevelId = 1;
};
