/*
 * Keeps the home screen's bottom bar at rest, slides it away while the map scrolls, and shows the
 * next level on its play button. placeAtRest works out restPosition_ from the banner, and the
 * scroll handlers slide relative to it; onEnterView makes the first call, and a banner
 * notification repeats it. nextLevel_ is read in the constructor, put on the label in onInitView
 * and refreshed when stars are collected.
 */
#include "ui/home/HomeButtomView.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "engine/actions/MoveTo.h"
#include "engine/ui/Widget.h"
#include "sdk/AdsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/dialog/SetDialog.h"
#include "ui/home/HomeView.h"
#include "ui/home/MapView.h"
#include "utils/Global_Func.h"

namespace {
constexpr float kSlide = 0.3f;
constexpr float kSlideDown = 400.f;
}  // namespace

HomeButtomView* HomeButtomView::create() {
    return eng::createAutoreleased<HomeButtomView>();
}

HomeButtomView::HomeButtomView() {
    setClassName("HomeButtomView");
    csbPath = "res/home/ui/ButtomView.csb";
    nextLevel_ = GameData::getInstance(false)->getBestNewLevelId();
}

void HomeButtomView::onInitView() {
    BaseView::onInitView();
    CsbNode* layout = getCsbNode();
    levelButton_ = layout ? layout->getSubNode("btn_level") : nullptr;
    if (levelButton_)
        levelLabel_ =
            convertToSpriteText(levelButton_->getChildByName("txt"), "res/home/img/fnt/lv1/", "", -2.f);
    setNextLevel(nextLevel_);
    // The scroll listeners are added half a second late, so scroll notifications sent before then
    // do not move the bar.
    delay_func(
        [this] {
            addNotiListner(callfuncO_selector(HomeButtomView::onScrollBegin), "noti_map_scrol_begin");
            addNotiListner(callfuncO_selector(HomeButtomView::onScrollEnd), "noti_map_scrol_end");
        },
        0.5f, this);
}

void HomeButtomView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(HomeButtomView::onCollectStars), "map_collect_stars");
    addNotiListner(callfuncO_selector(HomeButtomView::placeAtRest), "noti_ads_banner_show");
}

void HomeButtomView::onEnterView() {
    BaseView::onEnterView();
    placeAtRest();
}

void HomeButtomView::onExitView() {
    AdsDelegate::getInstance()->addBannerAdsShowListener(nullptr);
}

void HomeButtomView::setNextLevel(int level) {
    // The number is capped at the last level there is: with 500 levels, 501 becomes 500. The label
    // and the tap on the play button both use the capped value.
    nextLevel_ = std::min(level, LevelConfigMgr::getInstance()->getMaxLevel());
    if (levelLabel_) levelLabel_->setString("/" + std::to_string(nextLevel_));
}

void HomeButtomView::placeAtRest(eng::Ref*) {
    // The bar's wooden strip stands on the layout's origin: with a banner loaded the whole bar rests
    // on the banner's top edge, so no tap meant for Settings or Play lands on the ad.
    restPosition_ = AdsDelegate::getInstance()->isBannerAdsLoaded()
                        ? eng::Vec2(0.f, GameHub::get()->getBannerHeight())
                        : eng::Vec2::ZERO;
    if (CsbNode* layout = getCsbNode()) {
        // A slide in progress is stopped first, or it would go on moving the layout away from the
        // new rest position.
        layout->stopAllActions();
        layout->setPosition(restPosition_);
    }
}

void HomeButtomView::onCollectStars(eng::Ref*) {
    setNextLevel(GameData::getInstance(false)->getBestNewLevelId());
}

void HomeButtomView::onScrollBegin(eng::Ref*) {
    if (CsbNode* layout = getCsbNode()) {
        layout->stopAllActions();
        // The target is measured from the rest position, not from where the bar is now, so
        // repeated scrolls do not add up: with a banner 100 high it is y = -300.
        layout->runAction(eng::MoveTo::create(kSlide, restPosition_ - eng::Vec2(0.f, kSlideDown)));
    }
}

void HomeButtomView::onScrollEnd(eng::Ref*) {
    if (CsbNode* layout = getCsbNode()) {
        layout->stopAllActions();
        layout->runAction(eng::MoveTo::create(kSlide, restPosition_));
    }
}

void HomeButtomView::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    if (button->getTag() == kSettingsTag) {
        showDialog(SetDialog::create());
    } else if (button->getTag() == kLevelTag) {
        if (HomeView_ && HomeView_->getMapView()) HomeView_->getMapView()->useLevel(nextLevel_);
    }
}
