/*
 * Shows the result of a failed level and leads to one of two exits, a restart or giving up, with
 * decided_ letting just the first one through. The constructor reads the level's data, and
 * onInitView then fills the layout from it. Button presses go through slots_, which hands them
 * back to the close, play and ad handlers. Play and the watched ad both store their boosters in
 * GameData and meet in startGame, which relaunches the level through GameHub. Either booster state
 * must be stored before that call, because the dialog closes there.
 */
#include "ui/dialog/GameFailDialogN.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LocalDay.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/streak/StreakBarUI.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/NextLevelDialog.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

// Names the scheduled picture cycle; onExitView must pass the same key to stop it.
constexpr const char* kCycleKey = "refresh_prop_ico";
constexpr int kStreakBarLevel = 22;

// May be null, so callers check the result before reading the level.
const LevelData* playedLevel() {
    return GameData::getInstance(false)->getLevelData();
}

}  // namespace

GameFailDialogN* GameFailDialogN::create() {
    return eng::createAutoreleased<GameFailDialogN>();
}

// slots_ has to be constructed before the level is known, so it starts with level 1 and no lock
// and is replaced further down. streak_ is declared ahead of it and is therefore ready by then.
GameFailDialogN::GameFailDialogN() : slots_(this, StartBoosterSlots::Variant::LevelFail, 1, false) {
    UtilsDelegate::getInstance()->crashlyticsLog("GameFailDialogN");
    setClassName("GameFailDialogN");
    csbPath = "res/dialog/over/ui/GameFailDialogN.csb";
    setDialogType(GAME_DIALOG_NONE);
    // The common sheet lives at its full path in the asset tree (it is resident anyway).
    setUsedPlistVec({"res/common/plist/common", "plist/over", "plist/next"});
    GameData* data = GameData::getInstance(false);
    nextLevelId_ = data->getCurLevelId();
    starNum_ = data->getStarNum(nextLevelId_);
    if (starNum_ == 9) starNum_ = 0;
    const LevelData* level = playedLevel();
    // The lock applies when the level has a course and the remote switch reads 0. It is passed on
    // to the slots and also stops onRetryAdWatched from switching boosters on.
    courseLock_ = level && !level->course.empty() &&
                  UtilsDelegate::getInstance()->getRemoteInteger("enable_course_opening") == 0;
    slots_ = StartBoosterSlots(this, StartBoosterSlots::Variant::LevelFail, nextLevelId_, courseLock_);
    // This runs in the constructor, so merely creating the dialog changes the task state, even if
    // it is never shown.
    DailyTasksMgr::getInstance(false)->checkAndUpdateTasks();
    DailyTasksMgr::getInstance(false)->restoreDailyRecords();
}

// Returns one to four pictures. The extra-balls picture comes first at every level, so index 0 is
// valid for callers without a check.
std::vector<std::string> GameFailDialogN::adButtonPictures(int levelId) {
    GameData* data = GameData::getInstance(false);
    std::vector<std::string> pictures = {"res/dialog/nextlevel/img/dpr_btn_addbub.png"};
    if (levelId >= data->getPropEnergyUnlockLv())
        pictures.push_back("res/dialog/nextlevel/img/dpr_btn_prop2.png");
    if (levelId >= data->getPropSlotUnlockLv())
        pictures.push_back("res/dialog/nextlevel/img/dpr_btn_prop1.png");
    if (levelId >= data->getPropLightBallUnlockLv())
        pictures.push_back("res/dialog/nextlevel/img/dpr_btn_prop3.png");
    return pictures;
}

void GameFailDialogN::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    showLevelHeader(this, nextLevelId_, starNum_);
    startAdButtonCycle();
    clearLanNodeInfo();
    lanSpriteMap["label_outofbubbles_title"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/goal"));
    lanSpriteMap["dov_la_retry"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/btnPlay/txt"));
    lanSpriteMap["dpr_la_boosters"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/sub_title"));
    onChangeLanguage(nullptr);
    initItems();
    // The comparison uses the best level reached, not the failed one, so replaying level 5 still
    // shows the bar once level 22 is reached.
    if (GameData::getInstance(false)->getBestNewLevelId() >= kStreakBarLevel) {
        if (StreakBarUI* bar = StreakBarUI::create()) {
            bar->setPositionY(-450.f);
            csb->addChild(bar, 100);
        }
    }
}

// The first picture is set at once, and a timer is started just when there is something to
// alternate with. The sprite's tag holds the current index, so with three pictures it runs 0, 1,
// 2, 0.
void GameFailDialogN::startAdButtonCycle() {
    const std::vector<std::string> pictures = adButtonPictures(nextLevelId_);
    auto* ball5 = dynamic_cast<eng::Sprite*>(getCsbNode()->getSubNode("base/btnAds/n/ball5"));
    if (!ball5) return;
    if (eng::SpriteFrame* first = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(pictures[0]))
        ball5->setSpriteFrame(first);
    if (pictures.size() < 2) return;
    ball5->setTag(0);
    schedule(
        [ball5, pictures](float) {
            const int i = (ball5->getTag() + 1) % static_cast<int>(pictures.size());
            ball5->setTag(i);
            const std::string picture = pictures[i];
            // The picture is swapped while the sprite is fully faded, then pops in from almost
            // zero scale. The steps take 0.16 + 0.24 + 0.16 = 0.56 seconds, which ends before the
            // next one-second tick starts another sequence.
            ball5->runAction(eng::Sequence::create(
                eng::FadeOut::create(0.16f), eng::CallFunc::create([ball5, picture] {
                    // A frame missing from the cache leaves the previous picture in place, and the
                    // animation still brings the sprite back.
                    if (eng::SpriteFrame* frame =
                            eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
                        ball5->setSpriteFrame(frame);
                    ball5->setScale(0.001f);
                    ball5->setOpacity(255);
                }),
                eng::ScaleTo::create(0.24f, 1.2f), eng::ScaleTo::create(0.16f, 1.f), nullptr));
        },
        1.0f, kCycleKey);
}

void GameFailDialogN::onInitListners() {
    BaseDialog::onInitListners();
    addNotiListner(callfuncO_selector(GameFailDialogN::onSlotAdd), "noti_prop_slot_add");
    addNotiListner(callfuncO_selector(GameFailDialogN::onLightBallAdd), "noti_prop_lightball_add");
    addNotiListner(callfuncO_selector(GameFailDialogN::onEnergyAdd), "noti_prop_energy_add");
}

void GameFailDialogN::onEnterView() {
    BaseDialog::onEnterView();
    GameData* data = GameData::getInstance(false);
    UtilsDelegate::getInstance()->logEventNameIIII(
        "level_fail", "now_level", data->getCurLevelId(), "useTime",
        static_cast<int>(gameNow() - data->getGameStartTime()), "residual_line",
        data->getEndRetainMapLineCount(), "residual_ball", data->getEndRetainMapBallCount());
}

void GameFailDialogN::onExitView() {
    unschedule(kCycleKey);
    slots_.onDialogExit();
}

void GameFailDialogN::onBtnClicked(eng::ui::Widget* button) {
    slots_.onButton(button,
                    {[this](eng::Ref* b) { onClickClose(b); }, [this](eng::Ref* b) { onClickPlay(b); },
                     [this](eng::Ref* b) { onClickAds(b); }});
}

// The chosen boosters are committed first, because startGame adds to the ball count returned here
// and then launches the level.
void GameFailDialogN::onClickPlay(eng::Ref*) {
    const LevelData* level = playedLevel();
    extraBalls_ = StartBoosterSlots::commitSelection(StartBoosterSlots::Variant::LevelFail,
                                                     slots_.selectedIds(), courseLock_, -1, streak_,
                                                     nextLevelId_, level ? level->targetType : 0);
    startGame();
}

void GameFailDialogN::startGame() {
    if (decided_) return;
    decided_ = true;
    GameData* data = GameData::getInstance(false);
    Audio::getInstance()->stopBackgroundMusic();
    // Just the first unpassed level counts as a try: with level 30 as the highest passed, 31 is
    // logged and counted, while a replay of 12 is not.
    if (nextLevelId_ == data->getMaxPassLevelId() + 1) {
        const int tries = data->getTryCnt();
        const LevelData* level = playedLevel();
        // The logged total adds the ad's balls and the level's own. With a streak bonus of 3, an
        // ad bonus of 5 and 40 bubbles it is 48.
        extraBalls_ += adExtraBalls_ + (level ? level->bubbles : 0);
        logEventStartLevel(nextLevelId_, extraBalls_, tries, adExtraBalls_ < 1 ? "retry" : "retry_video");
        data->setTryCnt(tries + 1);
    }
    data->setPropAdsAdd5UseState(adExtraBalls_ > 0);
    data->setCurLevelId(nextLevelId_);
    setMaskFadeOut(false);
    // The hub is fetched before close, and nothing after close touches a member, since the dialog
    // may be gone by then.
    GameHub* mgr = GameHub::get();
    close();
    mgr->startGame(true);
}

void GameFailDialogN::onClickAds(eng::Ref*) {
    showRewardedAd(
        this, "retry_all", [this] { onRetryAdWatched(); }, [this] { forbidTouch(false); });
}

// Runs once the ad has been earned. The count returned by commitSelection is ignored and
// extraBalls_ is rebuilt from the streak rewards below; the ad's five balls are kept apart in
// adExtraBalls_, which also marks the retry as a video retry.
void GameFailDialogN::onRetryAdWatched() {
    GameData* data = GameData::getInstance(false);
    // Every unlocked start booster, free, whatever the slots show.
    StartBoosterSlots::commitSelection(StartBoosterSlots::Variant::LevelFail, {}, true, -1, nullptr, 0, 0);
    extraBalls_ = 0;
    if (!courseLock_) {
        // A booster is switched on either by the level reached or by the streak, so a streak
        // reward can grant one that is still locked at this level.
        if (nextLevelId_ >= data->getPropEnergyUnlockLv() || streak_(107)) data->setPropEnergyUseState(true);
        if (nextLevelId_ >= data->getPropSlotUnlockLv() || streak_(106)) data->setPropSlotUseState(true);
        if (nextLevelId_ >= data->getPropLightBallUnlockLv() || streak_(108))
            data->setPropLightBallUseState(true);
        // The two ball rewards exclude each other: if 109 is active, 110 is not looked at, so the
        // bonus is 3 and not 8.
        if (streak_(109)) {
            data->setPropAdd3UseState(true);
            extraBalls_ += 3;
        } else if (streak_(110)) {
            data->setPropAdd5UseState(true);
            extraBalls_ += 5;
        }
    }
    UtilsDelegate::getInstance()->logEventAdsReward("item_110", 1);
    adExtraBalls_ = 5;
    startGame();
}

void GameFailDialogN::onClickClose() {
    onClickClose(nullptr);
}

// Shares decided_ with startGame, so giving up after a retry has begun, or twice, does nothing.
// Coin levels leave without logging a result.
void GameFailDialogN::onClickClose(eng::Ref*) {
    if (decided_) return;
    decided_ = true;
    const LevelData* level = playedLevel();
    if (level && level->targetType != LEVEL_TARGET_COINS) {
        auto* utils = UtilsDelegate::getInstance();
        utils->logEventNameIII("finish_level", "level", level->id, "ball_finish", -1, "passed", 0);
        for (const auto& [reason, count] : GameData::getInstance(false)->reviveCntMap)
            utils->logEventNameIIIS("revival_level", "level", level->id, "revival_times", count, "passed", 0,
                                    "revival_reason", reason);
    }
    GameHub* mgr = GameHub::get();
    mgr->exitGame(nullptr);
    close();
}
