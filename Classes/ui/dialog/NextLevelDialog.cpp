/*
 * Prepares one attempt at a level: it shows the level's header and booster slots, then hands the
 * chosen setup to the game. The constructor loads the level data and works out the course lock,
 * which the slots need. Bought boosters come back as notifications that feed the slots. A plain
 * tap on play, a finished rewarded ad and a missing layout all end in onClickPlay, which either
 * refuses a level without balls or stores the attempt in GameData, closes the dialog and starts
 * the game.
 */
#include "ui/dialog/NextLevelDialog.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LevelDataMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/streak/StreakBarUI.h"
#include "sdk/AdsDelegate.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/LevelDialogText.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

// Compared with the best new level, not with the level being opened, so a replay of an early level
// shows the bar too.
constexpr int kStreakBarLevel = 22;

const char* goalKeyOf(int targetType) {
    switch (targetType) {
        case LEVEL_TARGET_CLEAR:
            return "label_popallbubbles_title";
        case LEVEL_TARGET_LOONG:
            return "label_savedragon_title";
        case LEVEL_TARGET_NYAN:
            return "label_leadnya_title";
        case LEVEL_TARGET_COINS:
            return "label_hitcoin_title";
        default:
            return nullptr;
    }
}

}  // namespace

// Works on any view with these nodes and skips what the layout lacks. With starNum 2 the children
// at positions 0 and 1 show their "sel" node and the rest hide it, so the order of the children
// matters.
void showLevelHeader(BaseView* view, int levelId, int starNum) {
    CsbNode* csb = view->getCsbNode();
    if (!csb) return;
    if (eng::Node* title = csb->getSubNode("base/title")) title->setVisible(false);
    eng::Node* level = csb->getSubNode("base/level");
    setBitmapText(level, std::to_string(levelId), -5.f);
    // Centred after the number is set, because the width of the pair depends on its digits.
    centrePair(csb->getSubNode("base/ntitle"), level, 5.f);
    if (eng::Node* stars = csb->getSubNode("base/stars")) {
        int i = 0;
        for (eng::Node* star : stars->getChildren()) {
            if (eng::Node* sel = star->getChildByName("sel")) sel->setVisible(i < starNum);
            ++i;
        }
    }
}

NextLevelDialog* NextLevelDialog::create(int levelId, int, int) {
    auto* dialog = new NextLevelDialog(levelId);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

// slots_ has no default value to start from, so it is first built with an open course lock and
// replaced below once the level data has given the real one.
NextLevelDialog::NextLevelDialog(int levelId)
    : slots_(this, StartBoosterSlots::Variant::LevelStart, levelId, false) {
    UtilsDelegate::getInstance()->crashlyticsLog("NextLevelDialog");
    setClassName("NextLevelDialog");
    csbPath = "res/dialog/nextlevel/ui/NextLevelDialog.csb";
    setDialogType(GAME_DIALOG_NEXT_LEVEL);
    // Its sheet comes with the home screen; over a level (a restart) it loads it itself.
    setUsedPlistVec({"plist/next"});
    nextLevelId_ = levelId;
    GameData* data = GameData::getInstance(false);
    starNum_ = data->getStarNum(levelId);
    // A stored 9 counts as no stars here, as it does in commitLevelWin; otherwise every star of
    // the header would light up.
    if (starNum_ == 9) starNum_ = 0;
    levelData_ = LevelDataMgr::getInstance(false)->getLevelData(levelId, false);
    // Without level data the lock stays false and the target type 0; the dialog still opens, and
    // onClickPlay refuses to start.
    if (levelData_) {
        // The lock needs both a level with a course and a remote value of 0; any other remote
        // value leaves the boosters open.
        courseLock_ = !levelData_->course.empty() &&
                      UtilsDelegate::getInstance()->getRemoteInteger("enable_course_opening") == 0;
        targetType_ = levelData_->targetType;
    }
    slots_ = StartBoosterSlots(this, StartBoosterSlots::Variant::LevelStart, levelId, courseLock_);
    AdsDelegate::getInstance()->setAttribution("level");
}

void NextLevelDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    showLevelHeader(this, nextLevelId_, starNum_);
    clearLanNodeInfo();
    // A target type without a case yields null, and the goal picture then stays out of the
    // language map.
    if (const char* goal = goalKeyOf(targetType_))
        lanSpriteMap[goal] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/goal"));
    lanSpriteMap["dov_la_play"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/btnPlay/txt"));
    lanSpriteMap["dpr_la_boosters"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("base/sub_title"));
    onChangeLanguage(nullptr);
}

void NextLevelDialog::onInitListners() {
    BaseDialog::onInitListners();
    // These names are the ones NextShopDialog posts after a purchase, with the count as the
    // object; a changed name must change on both sides.
    addNotiListner(callfuncO_selector(NextLevelDialog::onSlotAdd), "noti_prop_slot_add");
    addNotiListner(callfuncO_selector(NextLevelDialog::onLightBallAdd), "noti_prop_lightball_add");
    addNotiListner(callfuncO_selector(NextLevelDialog::onEnergyAdd), "noti_prop_energy_add");
}

void NextLevelDialog::onEnterView() {
    BaseDialog::onEnterView();
    // Runs on entering, so a streak query set after creation but before that still counts.
    initItems();
    if (GameData::getInstance(false)->getBestNewLevelId() >= kStreakBarLevel) {
        if (StreakBarUI* bar = StreakBarUI::create()) {
            bar->setPositionY(-450.f);
            if (CsbNode* csb = getCsbNode()) csb->addChild(bar, 100);
        }
    }
}

void NextLevelDialog::onExitView() {
    slots_.onDialogExit();
}

void NextLevelDialog::onBtnClicked(eng::ui::Widget* button) {
    slots_.onButton(button,
                    {[this](eng::Ref* b) { onClickClose(b); }, [this](eng::Ref* b) { onClickPlay(b); },
                     [this](eng::Ref* b) { onClickAds(b); }});
}

void NextLevelDialog::onLayoutMissing() {
    showToast(getLocalString("layout_missing_tip"));
    onClickPlay(nullptr);
}

void NextLevelDialog::onClickClose(eng::Ref*) {
    close();
}

// Commits the attempt and starts the level. Nothing is stored or paid before the ball check has
// passed, so a refused level leaves the boosters as they were.
void NextLevelDialog::onClickPlay(eng::Ref*) {
    // A level without balls (no file for it, or none that could be read) would never end: its
    // shots never fire. The player stays on the map.
    if (!levelData_ || levelData_->map.empty()) {
        eng::log("NextLevelDialog: level %d cannot be built (no balls); the player stays on the map",
                 nextLevelId_);
        showToast("leveldata_not_exist");
        // Releases the touch lock, so the player can still close the dialog or choose again.
        forbidTouch(false);
        return;
    }
    GameData* data = GameData::getInstance(false);
    const int streakExtra = StartBoosterSlots::commitSelection(
        StartBoosterSlots::Variant::LevelStart, slots_.selectedIds(), courseLock_, slots_.getHandTipPropId(),
        streak_, nextLevelId_, targetType_);
    data->setPropAdsAdd5UseState(adExtraBalls_ > 0);
    // Tries are counted just for the next unpassed level: with level 7 passed, an attempt at 8
    // counts and a replay of 5 does not. The event carries the count before this attempt. Its ball
    // total is, for example, 30 of the level plus 5 from the ad plus the streak's extras.
    if (nextLevelId_ == data->getMaxPassLevelId() + 1) {
        const int tries = data->getTryCnt();
        logEventStartLevel(nextLevelId_, streakExtra + adExtraBalls_ + levelData_->bubbles, tries,
                           adExtraBalls_ >= 1 ? "play_video" : "play");
        data->setTryCnt(tries + 1);
    }
    // The rollback goes first, so the check works on the restored records.
    DailyTasksMgr::getInstance(false)->restoreDailyRecords();
    DailyTasksMgr::getInstance(false)->checkAndUpdateTasks();
    // The win dialog later reads both the data and the id from GameData, so they must be set
    // before the game starts.
    data->setLevelData(levelData_);
    data->setCurLevelId(nextLevelId_);
    Audio::getInstance()->stopBackgroundMusic();
    setMaskFadeOut(false);
    // Closed before the level starts: starting the level rebuilds the screens under the dialogs.
    close();
    GameHub::get()->startGame(true);
}

void NextLevelDialog::onClickAds(eng::Ref*) {
    showRewardedAd(
        this, "start_fiveballs",
        [this] {
            // Set before onClickPlay, which reads it for the use flag, the ball count and the
            // event's play type.
            adExtraBalls_ = 5;
            UtilsDelegate::getInstance()->logEventAdsReward("item_110", 1);
            onClickPlay(nullptr);
        },
        [this] { forbidTouch(false); });
}
