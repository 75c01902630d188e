/*
 * Assembles the home screen from the map and the two bars, and keeps the next level id in step
 * with its saved copy. Each child is optional: one that fails to build is skipped, and its pointer
 * stays null.
 */
#include "ui/home/HomeView.h"

#include "data/QZUserDefault.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/GameHub.h"
#include "ui/home/HomeButtomView.h"
#include "ui/home/HomeTopView.h"
#include "ui/home/MapView.h"
#include "utils/Audio.h"

HomeView* HomeView::create() {
    return eng::createAutoreleased<HomeView>();
}

HomeView::HomeView() {
    setClassName("HomeView");
    NextLevelId = QZUserDefault::getInstance()->getIntegerForKey("next_level_id", 1);
    UtilsDelegate::getInstance()->setPlacement("HomeView");
}

// A lower or equal id is ignored and not written, so progress cannot go back: with 7 stored, 5
// changes nothing and 8 is saved.
void HomeView::setNextLevelId(int id) {
    if (id <= NextLevelId) return;
    NextLevelId = id;
    QZUserDefault::getInstance()->setIntegerForKey("next_level_id", id);
}

void HomeView::onInitView() {
    BaseView::onInitView();
    const eng::Size win = GameHub::get()->getWinSize();
    MapView_ = MapView::create();
    if (MapView_) addChild(MapView_);
    HomeButtomView_ = HomeButtomView::create();
    if (HomeButtomView_) {
        // Positions count from the screen's centre, so half the height down is the bottom edge,
        // and half up is the top edge for the other bar.
        HomeButtomView_->setPosition(0.f, -win.height / 2.f);
        HomeButtomView_->setHomeView(this);
        addChild(HomeButtomView_);
    }
    HomeTopView_ = HomeTopView::create();
    if (HomeTopView_) {
        HomeTopView_->setPosition(0.f, win.height / 2.f);
        addChild(HomeTopView_);
    }
    // Touch is blocked for the first 0.1 second after building.
    forbidTouch(true);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.1f),
                                    eng::CallFunc::create([this] { forbidTouch(false); }), nullptr));
}

void HomeView::onEnterView() {
    BaseView::onEnterView();
    Audio::getInstance()->playMusic({"audio/b_Home2"}, true);
    if (QZUserDefault::getInstance()->getBoolForKey("debug_mode", false)) {
        const std::string name = getClassName();
        // The name is copied into the callback, which therefore does not use this view when it
        // runs a second later.
        runAction(eng::Sequence::create(
            eng::DelayTime::create(1.f), eng::CallFunc::create([name] {
                eng::log("className = %s, %s", name.c_str(),
                         eng::TextureCache::getInstance()->getCachedTextureInfo().c_str());
            }),
            nullptr));
    }
}
