/*
 * Builds the play screen and registers its top bar, board and booster bar with GameHub, where
 * other code finds them. After that it mostly reacts to notifications: booster events are turned
 * into mask events, which fade a dark sheet behind the board, and a banner event moves the booster
 * bar. The first opening on a new day is also counted and logged.
 */
#include "ui/game/GameView.h"

#include <ctime>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "game/board/GameBoard.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/game/PropView.h"
#include "ui/game/TopView.h"
#include "utils/Audio.h"
#include "utils/ResMgr.h"

namespace {

constexpr const char* kBlackPicture = "res/game/img/black.png";
constexpr float kMaskFade = 0.2f;
// Opacity runs from 0 to 255, so 128 darkens the background by about half.
constexpr int kMaskOpacity = 128;

}  // namespace

GameView* GameView::create() {
    return eng::createAutoreleased<GameView>();
}

GameView::GameView() {
    setClassName("GameView");
    csbPath = "res/game/ui/GameView.csb";
    setUsedPlistVec({"res/game/plist/game", "res/game/plist/ball", "res/game/plist/vortex",
                     "res/game/plist/energycontainer", "res/game/plist/energyblast", "res/game/plist/blast",
                     "res/game/plist/shooter", "res/game/plist/top"});
    UtilsDelegate::getInstance()->crashlyticsLog("GameView");
    UtilsDelegate::getInstance()->setPlacement("GameView");
    GameData* data = GameData::getInstance(false);
    // Each new play screen sets these four free counts back to 1, whatever the last one left.
    data->setFreePropBombCount(1);
    data->setFreePropLightingCount(1);
    data->setFreePropClearColorCount(1);
    data->setFreePropLaserCount(1);
    // No bar exists until onInitView builds one; with null here, updatePropViewPosition skips it
    // instead of reaching the bar of an earlier screen.
    GameHub::get()->setPropView(nullptr);
}

GameView::~GameView() {
    UtilsDelegate::getInstance()->crashlyticsLog("~GameView");
}

void GameView::onInitView() {
    BaseView::onInitView();
    GameHub* mgr = GameHub::get();
    GameData* data = GameData::getInstance(false);
    background_ = ResMgr::backgroundPicture(UtilsDelegate::getInstance()->getRemoteString("bg_img"),
                                            data->getCurLevelId());
    if (CsbNode* layout = getCsbNode())
        if (auto* bg = dynamic_cast<eng::Sprite*>(layout->getSubNode("bg"))) bg->setTexture(background_);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    top_ = TopView::create();
    if (top_) {
        top_->setVisible(false);
        addChild(top_, 1);
        mgr->setTopView(top_);
    }
    if (eng::Sprite* mask = eng::Sprite::createWithSpriteFrameName(kBlackPicture)) {
        // Stretched over the screen between the background and the board: while a booster is
        // chosen (or the whole board is looked over) everything around the balls darkens, and the
        // balls, the shooter and the booster bar's cancel stay bright.
        const eng::Size s = mask->getContentSize();
        // The size test avoids a division by zero. A 10 by 10 picture on a 1080 by 1920 screen is
        // scaled by 108 and 192.
        if (s.width > 0.f && s.height > 0.f) mask->setScale(win.width / s.width, win.height / s.height);
        mask->setOpacity(0);
        mask->setVisible(false);
        // Mask and board share the default order, so the one added first is drawn below: adding
        // the mask after the board would darken the balls too. The top bar at 1 and the booster
        // bar at 2 stay above both.
        addChild(mask);
        blackMask_ = mask;
    }
    board_ = GameBoard::create();
    if (board_) {
        addChild(board_);
        mgr->setGameBoard(board_);
    }
    if (PropView* bar = PropView::create()) {
        bar->setPositionY(-win.height / 2.f);
        addChild(bar, 2);
        mgr->setPropView(bar);
    }
    logDailyOpen();
}

// Counts a day once: with 100 stored and today 101 it logs and stores 101, and later calls that
// day return early. A clock set back gives a smaller number and counts nothing. The first day
// reads 0 from the store and reports 1.
void GameView::logDailyOpen() {
    GameData* data = GameData::getInstance(false);
    const int today = localDayNumber();
    if (data->getCurOpenAppYDay() >= today) return;
    data->setCurOpenAppYDay(today);
    QZUserDefault* store = QZUserDefault::getInstance();
    const int days = store->getIntegerForKey("play_day_count", 0) + 1;
    store->setIntegerForKey("play_day_count", days);
    const std::time_t now = gameNow();
    std::tm local{};
    localtime_r(&now, &local);
    UtilsDelegate::getInstance()->logEventNameIIII("game_open", "time", local.tm_hour, "notify",
                                                   store->getBoolForKey("jion_game_by_notify", false) ? 1 : 0,
                                                   "days", days, "now_level", data->getBestNewLevelId() - 1);
}

void GameView::onInitListners() {
    BaseView::onInitListners();
    // The four boosters share one handler, since the mask looks the same whichever was chosen.
    for (const char* name :
         {"noti_prop_bomb_sel", "noti_prop_lighting_sel", "noti_prop_clear_color_sel", "noti_prop_laser_sel"})
        addNotiListner(callfuncO_selector(GameView::onPropSelected), name);
    addNotiListner(callfuncO_selector(GameView::onPropDone), "noti_prop_cancel");
    addNotiListner(callfuncO_selector(GameView::onPropDone), "noti_prop_clear_finish");
    addNotiListner(callfuncO_selector(GameView::onBlackMaskOn), "noti_game_black_mask_on");
    addNotiListner(callfuncO_selector(GameView::onBlackMaskOff), "noti_game_black_mask_off");
    addNotiListner(callfuncO_selector(GameView::onBannerShow), "noti_ads_banner_show");
    addNotiListner(callfuncO_selector(GameView::onShowSkipBtn), "noti_game_show_skip_btn");
    addNotiListner(callfuncO_selector(GameView::onHideSkipBtn), "noti_game_hide_skip_btn");
}

void GameView::onEnterView() {
    BaseView::onEnterView();
    Audio::getInstance()->playMusic({"audio/b_Game1"}, true);
    if (CsbNode* layout = getCsbNode())
        if (eng::Node* bg = layout->getSubNode("bg"))
            bg->setPosition(0.f, 0.f);  // the view sits at the centre
    // A banner may have loaded before this view listened for its notification, so the place is
    // worked out once on entering as well.
    updatePropViewPosition();
    // The board takes the start-up screen away when it enters; until it does the play screen does,
    // so a first level never sits under the loading screen.
    GameHub::get()->removeLoadingView();
}

// Starts from the bottom edge on each call, so repeated banner events do not push the bar further
// up. At a height of 1920 it sits at -960, and a loaded banner of 150 raises it by 150 less
// kBannerGap.
void GameView::updatePropViewPosition() {
    float y = -eng::Director::getInstance()->getWinSize().height / 2.f;
    if (AdsDelegate::getInstance()->isBannerAdsLoaded()) y += GameHub::get()->getBannerHeight() - kBannerGap;
    if (PropView* bar = GameHub::get()->getPropView()) bar->setPositionY(y);
}

// Goes through the notification instead of calling onBlackMaskOn, so boosters and other senders
// use one path to the mask.
void GameView::onPropSelected(eng::Ref*) {
    postNoti("noti_game_black_mask_on");
}

void GameView::onPropDone(eng::Ref*) {
    postNoti("noti_game_black_mask_off");
}

void GameView::onBlackMaskOn(eng::Ref*) {
    if (!blackMask_) return;
    // A fade-out still running would end in Hide and take the mask away again, so it is stopped
    // first. The new fade starts from the opacity reached so far.
    blackMask_->stopAllActions();
    blackMask_->setVisible(true);
    blackMask_->runAction(eng::FadeTo::create(kMaskFade, kMaskOpacity));
}

void GameView::onBlackMaskOff(eng::Ref*) {
    if (!blackMask_) return;
    blackMask_->stopAllActions();
    // Hiding waits for the end of the fade; done at once, the sheet would vanish without fading.
    blackMask_->runAction(eng::Sequence::create(eng::FadeTo::create(kMaskFade, 0), eng::Hide::create()));
}

void GameView::onBannerShow(eng::Ref*) {
    updatePropViewPosition();
}

void GameView::onShowSkipBtn(eng::Ref*) {
    GameHub::get()->showSkipBtn(true);
}

void GameView::onHideSkipBtn(eng::Ref*) {
    GameHub::get()->showSkipBtn(false);
}
