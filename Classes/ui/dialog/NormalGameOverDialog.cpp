/*
 * Commits a won level and then plays the result in steps. The constructor saves stars and parked
 * coins before anything is shown; the star animation follows, then either the score count-up or,
 * with coins to pay, the claim button or multiplier bar. onClickBtnCliaim moves the coins into the
 * wallet once, and the coin flight and the counting label just show what is already saved. Touch
 * is locked while the steps run and opened when there is something to tap. The claimed_ and
 * leaving_ flags let several paths reach the same end without paying or leaving twice.
 */
#include "ui/dialog/NormalGameOverDialog.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LocalDay.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOf.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/GetUI.h"
#include "ui/dialog/LevelDialogText.h"
#include "ui/game/ShooterView.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

// The score and the gold label both take one step per tick, about sixty a second.
constexpr float kCountInterval = 1.f / 60.f;
constexpr const char* kCommonSheet = "res/common/plist/common";

int shooterShotsLeft() {
    ShooterView* shooter = GameHub::get()->getShooterView();
    return shooter ? shooter->getRetainCount() : 0;
}

// The shots that were left when the board began the win bonus (it has flown them by now).
int shooterShotsLeftAtWin() {
    ShooterView* shooter = GameHub::get()->getShooterView();
    return shooter ? shooter->getLeftBalls() : 0;
}

}  // namespace

NormalGameOverDialog* NormalGameOverDialog::create() {
    return eng::createAutoreleased<NormalGameOverDialog>();
}

// Creating this dialog is what commits the win, so it must be created once per won level, while
// GameData still holds that level's id, score and data.
NormalGameOverDialog::NormalGameOverDialog() {
    UtilsDelegate::getInstance()->crashlyticsLog("NormalGameOverDialog");
    setClassName("NormalGameOverDialog");
    csbPath = "res/game/ui/Animation/anim14_FlyGold.csb";
    // The common sheet lives at its full path in the asset tree (it is resident anyway).
    setUsedPlistVec({kCommonSheet, "plist/over"});
    setUsedResInfoVec({{ResInfo::kSheet, kCommonSheet}, {ResInfo::kSheet, "plist/over"}});
    // Kept as a member because the report for a win with coins is sent after the coins have
    // counted up.
    leftBallsAtWin_ = shooterShotsLeftAtWin();
    GameData* data = GameData::getInstance(false);
    levelId_ = data->getCurLevelId();
    score_ = data->getCurScore();
    levelData_ = data->getLevelData();
    result_ = commitLevelWin(levelId_, score_, levelData_);
    // The wallet as it stands once the pending coins are parked (not yet in it).
    gold_ = data->getCurGold();
    newStars_ = result_.newStars;
    addedStars_ = result_.addedStars;
    pendingCoins_ = result_.pendingCoins;
}

NormalGameOverDialog::~NormalGameOverDialog() {
    // The score sound can still be running if the dialog goes before the count-up ends; a negative
    // id means there is none to stop.
    if (scoreSoundId_ >= 0) Audio::getInstance()->stopEffect(scoreSoundId_);
}

eng::Node* NormalGameOverDialog::node(const std::string& path) const {
    CsbNode* csb = getCsbNode();
    return csb ? csb->getSubNode(path) : nullptr;
}

void NormalGameOverDialog::onInitView() {
    BaseDialog::onInitView();
    Audio::getInstance()->stopBackgroundMusic();
    if (!getCsbNode()) return;
    for (int i = newStars_ + 1; i <= 3; ++i)
        if (eng::Node* star = node("Node_6/success_node/stars/star_" + std::to_string(i)))
            star->setVisible(false);
    // Locked until the next button or the claim bar has appeared; onExitView opens it again in any
    // case.
    GameHub::get()->forbidTouch(true);
    nextButton_ = node("Node_6/success_node/btn_next");
    if (nextButton_) {
        nextButton_->setVisible(false);
        // Hidden and without touch until showBtnCliaim has faded it in.
        if (auto* w = dynamic_cast<eng::ui::Widget*>(nextButton_)) w->setTouchEnabled(false);
    }
    claimBar_ = GetUI::create(multiple_);
    if (claimBar_) {
        // The bar takes the place of the next button; showBtnCliaim decides which of the two
        // appears.
        if (nextButton_) claimBar_->setPosition(nextButton_->getPosition());
        claimBar_->setVisible(false);
        // Always in the tree, so the bar lives as long as the dialog: a layout without its success
        // panel keeps it on the dialog itself.
        eng::Node* success = node("Node_6/success_node");
        (success ? success : static_cast<eng::Node*>(this))->addChild(claimBar_, 10);
        // The bar has two ways out: a plain claim goes straight to the payment, while the
        // multiplied one first raises the amount and then claims.
        claimBar_->claimCallback = [this] { onClickBtnCliaim(nullptr); };
        claimBar_->multipliedCallback = [this] { playMultipleAnim(); };
    }
    AdsDelegate::getInstance()->setVideoAdsReason("level_multi");
    goldLabel_ = node("gold/num");
    setBitmapText(goldLabel_, std::to_string(gold_), -5.f);
    for (int i = 1; i <= 4; ++i)
        if (eng::Node* fly = node("flyGold" + std::to_string(i))) fly->setVisible(false);
    if (addedStars_ > 0) {
        // Just the newly earned stars send coins. With 3 stars now and 2 of them added, the loop
        // runs from 3 - 2 + 1 = 2 to 3, so the first star, paid earlier, stays without coins.
        for (int star = newStars_ - addedStars_ + 1; star <= newStars_; ++star)
            if (eng::Node* fly = node("flyGold" + std::to_string(star))) fly->setVisible(true);
        if (eng::Node* fly = node("flyGold4")) fly->setVisible(true);
    }
    numberLabel_ = node("number/txt");
    setBitmapText(numberLabel_, "0", 0.f);
    if (numberLabel_) numberLabel_->setVisible(false);
    eng::Node* level = node("Node_6/level");
    setBitmapText(level, std::to_string(levelId_), -5.f);
    centrePair(node("Node_6/title"), level, 10.f);
    scoreLabel_ = node("score");
    setBitmapText(scoreLabel_, "0", 0.f);
    if (scoreLabel_) scoreLabel_->setVisible(false);
    clearLanNodeInfo();
    // A replay that earns no new star has no coins, so the panel is headed by the score and the
    // button says next instead of claim.
    const bool coins = pendingCoins_ >= 1;
    lanSpriteMap[coins ? "rewards" : "score"] =
        dynamic_cast<eng::Sprite*>(node("Node_6/success_node/lb_name"));
    lanSpriteMap[coins ? "label_btn_claim" : "label_btn_next"] =
        dynamic_cast<eng::Sprite*>(node("Node_6/success_node/btn_next/sel"));
    onChangeLanguage(nullptr);
}

void NormalGameOverDialog::onEnterView() {
    BaseDialog::onEnterView();
    GameData* data = GameData::getInstance(false);
    UtilsDelegate::getInstance()->logEventNameIIII("level_success", "now_level", levelId_, "useTime",
                                                   static_cast<int>(gameNow() - data->getGameStartTime()),
                                                   "left_ball", data->getEndRetainShooterBallCount(), "star",
                                                   newStars_);
}

void NormalGameOverDialog::onExitView() {
    GameHub::get()->forbidTouch(false);
}

void NormalGameOverDialog::onEnterAnimFinish() {
    CsbNode* csb = getCsbNode();
    const std::string anim = "star" + std::to_string(newStars_);
    // Without its star animation the dialog goes straight on to the coins or the score.
    if (newStars_ == 0 || !csb || !csb->existAnim(anim)) {
        // Zero stars also means zero coins, so this path skips the score count-up and brings up
        // the button at once.
        if (newStars_ == 0)
            showBtnCliaim();
        else
            onStarsDone();
        return;
    }
    // The star now landing is drawn above its neighbours; onStarEvent passes this place on from
    // star to star.
    if (eng::Node* star = node("Node_6/success_node/stars/star_1")) star->setLocalZOrder(1);
    if (eng::Node* light = node("flyGoldlight/flyGold2")) {
        eng::Node* first = node("flyGold1");
        // The light accompanies flying coins, so it is hidden when the first star pays nothing.
        light->setVisible(first && first->isVisible());
    }
    Audio::getInstance()->playEffect("audio/e_GameStar1");
    // The end callback leads on to the coins or the score, while the frame events passed to play
    // drive sounds, layers and amounts on the way.
    csb->getCsbTimeline()->setAnimationEndCallFunc(anim, [this] { onStarsDone(); });
    csb->play(anim, false, [this](const std::string& event) { onStarEvent(event); });
}

// Answers the frame events of the star animation. Their names come from the layout file, so a
// renamed event there is silently ignored here.
void NormalGameOverDialog::onStarEvent(const std::string& event) {
    auto shown = [this](const std::string& path) {
        eng::Node* n = node(path);
        return n && n->isVisible();
    };
    auto setZ = [this](const std::string& path, int z) {
        if (eng::Node* n = node(path)) n->setLocalZOrder(z);
    };
    if (event == "star1") {
        setZ("Node_6/success_node/stars/star_1", 0);
        setZ("Node_6/success_node/stars/star_2", 1);
        // The sound belongs to the next star: the event of star 1 starts the sound of star 2, if
        // that one was earned.
        if (newStars_ >= 2) Audio::getInstance()->playEffect("audio/e_GameStar2");
    } else if (event == "star2") {
        setZ("Node_6/success_node/stars/star_2", 0);
        setZ("Node_6/success_node/stars/star_3", 1);
        if (newStars_ >= 3) Audio::getInstance()->playEffect("audio/e_GameStar3");
    } else if (event == "light1" || event == "light2") {
        // light1 follows the coins of star 2 and light2 those of star 3; the first star's light
        // was set before the animation began.
        if (eng::Node* light = node("flyGoldlight/flyGold2"))
            light->setVisible(shown(event == "light1" ? "flyGold2" : "flyGold3"));
    } else if (event.rfind("shake", 0) == 0 && event.size() == 6) {
        // The last character is the star's digit, so the length check admits one digit. The panel
        // dips to 95 percent and back in about 0.17 seconds, for earned stars only.
        const int k = event[5] - '0';
        eng::Node* panel = node("Node_6");
        if (panel && newStars_ >= k)
            panel->runAction(eng::Sequence::create(eng::ScaleTo::create(0.083f, 0.95f),
                                                   eng::ScaleTo::create(0.083f, 1.f), nullptr));
    } else if (event.rfind("add_gold_", 0) == 0 && event.size() == 10) {
        const int k = event[9] - '0';
        // Visible coins mark a newly earned star, so the sum grows to the amount commitLevelWin
        // has parked. If stars 2 and 3 are new and pay 20 and 30, the label reads 20 and then 50.
        // The size check guards the stage index.
        if (k >= 1 && k <= 3 && shown("flyGold" + std::to_string(k)) && levelData_ &&
            levelData_->stages.size() > static_cast<size_t>(k)) {
            numberValue_ += levelData_->stages[k].num;
            setBitmapText(numberLabel_, std::to_string(numberValue_), 0.f);
            if (numberLabel_) numberLabel_->setVisible(true);
        }
    }
}

void NormalGameOverDialog::onStarsDone() {
    if (CsbNode* csb = getCsbNode()) csb->setEndFrameCallback(nullptr);
    // Coins take precedence: the score counts up just for a win that pays nothing.
    if (pendingCoins_ != 0) {
        showBtnCliaim();
        return;
    }
    if (scoreLabel_) scoreLabel_->setVisible(true);
    // At least one point a frame, so a score under 60 still reaches its end.
    scoreStep_ = std::max(1, score_ / 60);
    scoreSoundId_ = Audio::getInstance()->playEffect("audio/scoreUpdate");
    schedule(schedule_selector(NormalGameOverDialog::onUpdateScore), kCountInterval);
}

void NormalGameOverDialog::onUpdateScore(float) {
    shownScore_ += scoreStep_;
    const bool done = shownScore_ >= score_;
    // The last step can overshoot, so the label is set back to the exact score.
    if (done) shownScore_ = score_;
    setBitmapText(scoreLabel_, std::to_string(shownScore_), 0.f);
    if (!done) return;
    if (scoreSoundId_ >= 0) Audio::getInstance()->stopEffect(scoreSoundId_);
    // Marks the sound as stopped, so the destructor does not stop the same id again.
    scoreSoundId_ = -1;
    unschedule(schedule_selector(NormalGameOverDialog::onUpdateScore));
    showBtnCliaim();
}

void NormalGameOverDialog::showBtnCliaim() {
    // The multiplier bar needs coins to multiply, a loaded layout and a level at or above the
    // remote threshold. When one of these fails, the plain next button takes over.
    if (pendingCoins_ > 0 && claimBar_ && !claimBar_->isLayoutMissing() &&
        levelId_ >= UtilsDelegate::getInstance()->getRemoteInteger("reward_double_level")) {
        claimBar_->setVisible(true);
        // Set before show, so it is in place when the bar reports that it has appeared.
        claimBar_->shownCallback = [] { GameHub::get()->forbidTouch(false); };
        claimBar_->show();
        return;
    }
    if (!nextButton_) {
        // No button to tap: the coins are claimed at once and the map follows.
        eng::log("NormalGameOverDialog: no next button; the coins are claimed at once");
        onClickBtnCliaim(nullptr);
        return;
    }
    nextButton_->setVisible(true);
    // Starts tiny and transparent and springs to full size in 0.35 seconds. Touch comes 0.1
    // seconds later, so a tap cannot land on the moving button.
    nextButton_->setScale(0.01f);
    nextButton_->setOpacity(0);
    eng::Node* button = nextButton_;
    nextButton_->runAction(
        eng::Sequence::create(eng::EaseBackOut::create(eng::Spawn::create(
                                  eng::ScaleTo::create(0.35f, 1.f), eng::FadeIn::create(0.3f), nullptr)),
                              eng::DelayTime::create(0.1f), eng::CallFunc::create([button] {
                                  if (auto* w = dynamic_cast<eng::ui::Widget*>(button))
                                      w->setTouchEnabled(true);
                                  GameHub::get()->forbidTouch(false);
                              }),
                              nullptr));
}

void NormalGameOverDialog::onLayoutMissing() {
    showToast(getLocalString("layout_missing_tip"));
    // Without a layout there is nothing to tap or watch, so the coins are paid straight away and
    // the map follows.
    onClickBtnCliaim(nullptr);
}

void NormalGameOverDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    if (button == nextButton_) {
        UtilsDelegate::getInstance()->crashlyticsLog("NormalGameOverDialog::onBtnClicked");
        // Locks the screen while the coins fly and count; leaving the dialog opens it again.
        GameHub::get()->forbidTouch(true);
        onClickBtnCliaim(button);
        return;
    }
    BaseDialog::onBtnClicked(button);
}

// Pays the parked coins and starts the way out. The next button, the claim bar, the multiplier
// animation and the fallbacks for missing layouts all end here, so the flag makes sure that the
// first call alone pays.
void NormalGameOverDialog::onClickBtnCliaim(eng::Ref*) {
    if (claimed_) return;
    claimed_ = true;
    GameData* data = GameData::getInstance(false);
    {
        // One commit: a kill leaves the coins either parked or in the wallet, never both or neither.
        eng::UserDefault::Batch batch;
        // Credited in full before any animation, so a cut-off coin flight costs the player
        // nothing. The wallet is read again here, since gold_ is just the label's value.
        data->setCurGold(data->getCurGold() + pendingCoins_);
        data->setOverWaitEarnGold(0);
    }
    if (pendingCoins_ == 0) {
        endReport(shooterShotsLeft());
        // Without coins there is nothing to count, and the map is not asked to collect stars.
        leaveToMap(false);
        return;
    }
    logEventCoinSource(1, pendingCoins_, "pass_level", levelData_ ? levelData_->id : levelId_);
    Audio::getInstance()->playEffect("audio/e_GetGold");
    CsbNode* csb = getCsbNode();
    auto onFly = [this](const std::string& event) {
        // A missing label skips the flying coins but not the finish event, which must arrive for
        // the dialog to close.
        if (event == "add_score" && goldLabel_) {
            const eng::Size size = goldLabel_->getContentSize();
            GameHub::get()->playAddGoldAnim(goldLabel_, pendingCoins_,
                                            eng::Vec2(size.width / 2.f, size.height / 2.f));
        } else if (event == "finish") {
            // About ten steps: 125 coins move 12 at a time, ten times, then the last 5. Below 10
            // coins the step is 1, so the count still ends.
            goldStep_ = std::max(1, pendingCoins_ / 10);
            schedule(schedule_selector(NormalGameOverDialog::onUpdateGold), kCountInterval);
        }
    };
    // Without the coin flight the coins count up at once.
    if (!csb || !csb->existAnim("fly")) {
        onFly("finish");
        return;
    }
    csb->play("fly", false, onFly);
}

// Shifts the amount from pendingCoins_ to the label until nothing is left. From here on
// pendingCoins_ is the rest still to be shown, not the sum paid.
void NormalGameOverDialog::onUpdateGold(float) {
    if (pendingCoins_ > 0) {
        const int move = std::min(goldStep_, pendingCoins_);
        pendingCoins_ -= move;
        gold_ += move;
        setBitmapText(goldLabel_, std::to_string(gold_), -5.f);
        return;
    }
    // Reached on the tick after the last move; stopping the timer first keeps the exit from being
    // queued again.
    unschedule(schedule_selector(NormalGameOverDialog::onUpdateGold));
    delay_func(
        [this] {
            // Uses the count taken at construction, before the coin animation ran.
            endReport(leftBallsAtWin_);
            leaveToMap(true);
        },
        0.25f, this);
}

// Reports the finished level and one event for each revive reason in the map. Coin levels and a
// win without level data send nothing.
void NormalGameOverDialog::endReport(int ballFinish) {
    if (!levelData_ || levelData_->targetType == LEVEL_TARGET_COINS) return;
    auto* utils = UtilsDelegate::getInstance();
    const int level = levelData_->id;
    utils->logEventNameIII("finish_level", "level", level, "ball_finish", ballFinish, "passed", 1);
    for (const auto& [reason, count] : GameData::getInstance(false)->reviveCntMap)
        utils->logEventNameIIIS("revival_level", "level", level, "revival_times", count, "passed", 1,
                                "revival_reason", reason);
}

void NormalGameOverDialog::leaveToMap(bool collectStars) {
    if (leaving_) return;
    // Set before exitGame, so a call that comes back in while the game is being left does nothing.
    leaving_ = true;
    GameHub* mgr = GameHub::get();
    mgr->exitGame(nullptr);
    if (collectStars) postNoti("map_collect_stars");
    close();  // last: the dialog may be gone once it has closed
}

// Raises the amount to pay and then claims it. The parked value in GameData keeps the plain amount
// until the claim clears it, so an interruption here still leaves that one to be credited.
void NormalGameOverDialog::playMultipleAnim() {
    auto onShake = [this](const std::string& event) {
        if (event == "change") {
            // Must happen before the claim, which pays whatever pendingCoins_ holds: 50 coins with
            // a factor of 3 are paid as 150.
            pendingCoins_ *= multiple_;
            setBitmapText(numberLabel_, std::to_string(pendingCoins_), 0.f);
            if (numberLabel_) numberLabel_->setVisible(true);
            if (pendingCoins_ > 0) UtilsDelegate::getInstance()->logEventAdsReward("item_1", pendingCoins_);
        } else if (event == "finish") {
            // The half second lets the player read the multiplied amount before the coins fly off.
            delay_func([this] { onClickBtnCliaim(nullptr); }, 0.5f, this);
        }
    };
    CsbNode* csb = getCsbNode();
    if (!csb || !csb->existAnim("shake")) {
        // Without the animation both events are raised by hand in the same order, so the amount is
        // still multiplied before it is claimed.
        onShake("change");
        onShake("finish");
        return;
    }
    csb->play("shake", false, onShake);
}
