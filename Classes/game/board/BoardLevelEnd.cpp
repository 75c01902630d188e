// The board's level end: the win with its banner, drop and leftover-ball bonus up to the win dialog,
// the loss with the revive offer and the fail dialog, and the developer pass and fail.
#include "game/board/BoardLevelEnd.h"

#include <cmath>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/balls/BaseBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"
#include "game/board/BoardSideControls.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoard.h"
#include "game/board/LevelDialogs.h"
#include "game/board/PlayViews.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

using namespace board;

namespace {
constexpr const char* kYouWinCsb = "res/game/ui/Animation/anim71_YouWin.csb";
constexpr int kYouWinDepth = 1000007;
constexpr float kBonusStep = 0.1f;       // one leftover ball leaves the shooter every 0.1 s
constexpr int kBonusScoreStep = 1000;    // each bonus ball is worth 1000 more than the one before
constexpr float kWinDialogDelay = 1.0f;  // the last bonus burst, then the win dialog
constexpr const char* kBonusKey = "GameBoard::bonus";

bool isChallengeLevel(int targetType) {
    return targetType == LEVEL_TARGET_COINS;
}

eng::NotificationCenter* noti() {
    return eng::NotificationCenter::getInstance();
}
}  // namespace

void BoardLevelEnd::onGameOver() {
    if (levelEnded_) return;  // one level end, however many paths announce it
    endLevel(board_.decidesLevel(GameHub::get()->getRetainTaskBall()));
}

void BoardLevelEnd::onOneKeyPass() {
    // Before the shooter has come in there is no play to end.
    if (levelEnded_ || !board_.hasOpened()) return;
    // Zeroed before any post, because onGameOver and decideLevelEnd read this count to tell a win
    // from a loss.
    GameHub::get()->setRetainTaskBall(0);
    noti()->postNotification("game_game_task_finish");
    // The end is announced from here only on a quiet board: no ball counted as falling, none
    // queued to fall and the clearing done. The tab is part of the notification's name.
    if (board_.getDropCount() < 1 && board_.getDropQueue().empty() && board_.isClearBallsFinish())
        noti()->postNotification("game_game_over\t");
}

void BoardLevelEnd::onOneKeyFail() {
    // The goal count is left alone: a goal already reached still ends as a win.
    if (levelEnded_ || !board_.hasOpened()) return;
    if (board_.getDropCount() < 1 && board_.getDropQueue().empty() && board_.isClearBallsFinish())
        noti()->postNotification("game_game_over\t");
}

// Stops play for either result, records what is left on the board and leaves the outcome to
// decideLevelEnd. The answer passed in only picks the clean-up. onReviveFinish undoes the flag,
// the data state, the shooter lock and the stopped clearing, so a new freeze added here needs its
// counterpart there.
void BoardLevelEnd::endLevel(bool won) {
    levelEnded_ = true;
    GameData* data = GameData::getInstance();
    data->setIsGameOver(true);
    if (board_.getShooterView()) board_.getShooterView()->setOprateState(false);
    board_.stopClearBalls();
    // Only a win puts away the slot, the booster bar and the side buttons. After a loss they stay,
    // since a revive can hand the turn back to the player.
    if (won) {
        if (board_.getPowerSlotView()) board_.getPowerSlotView()->hideSlot();
        if (board_.getShooterView()) board_.getShooterView()->switchToNormalBall();
        if (BoardBoosterBar* bar = PlayViews::get()->getPropView()) bar->hide();
        board_.sideControls().hideSideButtons();
        LevelDialogs* events = LevelDialogs::get();
        // Only the player's newest level counts, from level 31 on and with the event open: with 40
        // as the newest, winning 40 sets the state and replaying 35 does not.
        if (!isChallengeLevel(board_.getTargetType()) &&
            board_.getCurLevelId() == data->getBestNewLevelId() && board_.getCurLevelId() >= 31 &&
            events->isChristmasOpen())
            events->setWaitGetSweetState(true);
    }
    // Counted now, because on a win playGameWinDropBallsAnim later empties the grid and sets its
    // row count to 0.
    int balls = 0;
    for (int r = 0; r < board_.grid().rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (board_.grid().at(r, c)) ++balls;
    data->setEndRetainMapLineCount(board_.grid().rowCount());
    data->setEndRetainMapBallCount(balls);
    // The decision waits a frame so that whatever announced the end has finished its own call.
    board_.runAction(eng::Sequence::create(eng::DelayTime::create(0.f),
                                           eng::CallFunc::create([this]() { decideLevelEnd(); })));
}

// One way of paying is enough. With two gold revives left but 80 gold against a price of 100, gold
// fails, yet one remaining ad revive still makes the answer true.
bool BoardLevelEnd::allowRevive() const {
    const GameData* data = GameData::getInstance();
    const bool gold =
        data->getRetainGoldReviveCount() >= 1 && data->getCurGold() >= data->getReviveNeedGoldCount();
    return gold || data->getRetainAdsReviveCount() >= 1;
}

// Asks the board again, a frame after onGameOver, and this second answer is the one that counts.
// The revive offer comes before the game is marked as already played and before the check view is
// hidden, so both are untouched if play resumes.
void BoardLevelEnd::decideLevelEnd() {
    GameData* data = GameData::getInstance();
    GameHub* mgr = GameHub::get();
    if (board_.decidesLevel(mgr->getRetainTaskBall())) {
        if (!data->getAlreadyGameState()) data->setAlreadyGameState(true);
        if (CheckUI* check = board_.getCheckUI()) check->hide();
        playYouWinAnim();
        return;
    }
    if (allowRevive()) {
        // onReviveFinish does not lower this flag; it stays up until setWaitReviveState(false),
        // and until then a further loss returns here without a dialog.
        if (waitReviveState_) return;
        waitReviveState_ = true;
        mgr->showDialog(LevelDialogs::get()->createReviveDialog());
        noti()->postNotification("forbid_oprate_end");
        mgr->forbidTouch(false);
        return;
    }
    if (CheckUI* check = board_.getCheckUI()) check->hide();
    if (!data->getAlreadyGameState()) data->setAlreadyGameState(true);
    // The fail dialog follows only while the board is still up (leaving the level cancels it).
    AdsDelegate::getInstance()->showInterstitialAds(
        [](int, const std::string&) { noti()->postNotification("noti_game_show_fail_dialog"); }, &board_);
}

void BoardLevelEnd::onReviveFinish() {
    // The revive dialog has paid and the shooter holds five more shots: the turn is the player's.
    if (!levelEnded_) return;
    // Lowered so that the next onGameOver gets through; left up, the level could not end a second
    // time.
    levelEnded_ = false;
    GameData::getInstance()->setIsGameOver(false);
    if (board_.getShooterView()) board_.getShooterView()->setOprateState(true);
    board_.startClearBalls();
    noti()->postNotification("forbid_oprate_end");
    GameHub::get()->forbidTouch(false);
}

// A challenge leaves the level after its calendar dialog, while an ordinary level stays and shows
// the fail dialog unless one is already open. Both then lift the touch block.
void BoardLevelEnd::showFailDialog() {
    GameHub* mgr = GameHub::get();
    if (isChallengeLevel(board_.getTargetType())) {
        UtilsDelegate::getInstance()->logEventNameIII(
            "challenge_fail", "date", LevelDialogs::get()->getChallengeCalendarDate(), "left_lines",
            board_.grid().rowCount(), "revive_times", GameData::getInstance()->getCurGameReviveCnt());
        mgr->showDialog(LevelDialogs::get()->createCalendarDialog());
        // Leaving the level destroys this board: it happens on the next frame, from the scene,
        // never inside the board's own call.
        if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
            delay_func([]() { GameHub::get()->exitGame(nullptr); }, 0.f, scene);
    } else if (!mgr->existDialog("GameFailDialogN")) {
        mgr->showDialog(LevelDialogs::get()->createGameFailDialog());
    }
    noti()->postNotification("forbid_oprate_end");
    mgr->forbidTouch(false);
}

// A repeated call skips the banner and goes straight to the drop, which has its own once-only
// guard. So the drop may be asked for from several places here and still runs once.
void BoardLevelEnd::playYouWinAnim() {
    if (youWinPlayed_) {
        playGameWinDropBallsAnim();
        return;
    }
    youWinPlayed_ = true;
    const int shotsLeft = board_.getShooterView() ? board_.getShooterView()->getRetainCount() : 0;
    GameData::getInstance()->setEndRetainShooterBallCount(shotsLeft);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    CsbNode* banner = CsbNode::create(kYouWinCsb, false);
    if (banner) {
        banner->setPosition(board_.convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
        board_.addChild(banner, kYouWinDepth);
        if (auto* caption = dynamic_cast<eng::Sprite*>(banner->getSubNode("title")))
            board_.updateSpriteLan("label_you_win", caption);
        banner->play(0, false, [this, banner](const std::string& event) {
            if (event != "finish") return;
            banner->removeFromParent();
            playGameWinDropBallsAnim();
        });
    }
    // Without a banner or a timeline no "finish" event would come and the win would stop here, so
    // the drop is started directly.
    if (!banner || !banner->getCsbTimeline()) {
        if (banner) banner->removeFromParent();
        playGameWinDropBallsAnim();
    }
    Audio::getInstance()->setMusicVolume(0.5f);
    Audio::getInstance()->playEffect("audio/e_Win");
    if (isChallengeLevel(board_.getTargetType()))
        UtilsDelegate::getInstance()->logEventNameIII(
            "challenge_success", "date", LevelDialogs::get()->getChallengeCalendarDate(), "surplus_balls",
            shotsLeft, "revive_times", GameData::getInstance()->getCurGameReviveCnt());
}

void BoardLevelEnd::playGameWinDropBallsAnim() {
    if (winDropStarted_) return;
    winDropStarted_ = true;
    std::vector<BaseBall*> taken;
    for (int r = 0; r < board_.grid().rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (BaseBall* b = board_.grid().at(r, c)) {
                // The grid's pointer is about to be cleared, so this reference keeps the ball
                // alive through the delay. The delayed call gives it back after starting the fall.
                b->retain();
                taken.push_back(b);
                board_.grid().put(r, c, nullptr);
            }
    board_.grid().setRowCount(0);
    // No ball means no fall whose end could move the win on, so the next step is called directly.
    if (taken.empty()) {
        onWinDropBallsFinish();
        return;
    }
    eng::Node* layer = board_.getBallParent();
    if (!layer) layer = &board_;
    layer->runAction(eng::Sequence::create(eng::DelayTime::create(board_.getClearInterval()),
                                           eng::CallFunc::create([this, taken]() {
                                               for (BaseBall* b : taken) {
                                                   b->setLife(0);
                                                   b->playDropBallAnim();
                                                   b->release();
                                               }
                                               // Pieces of big balls fall without counting themselves: with
                                               // nothing counted the bonus starts at once instead of waiting
                                               // for a fall that never ends.
                                               if (board_.getDropCount() < 1 && board_.getDropQueue().empty())
                                                   onWinDropBallsFinish();
                                           })));
}

void BoardLevelEnd::onWinDropBallsFinish() {
    board_.getTargetType() == 2 ? board_.playNyanWinAnim() : board_.windupRetainBalls();
}

void BoardLevelEnd::windupRetainBalls() {
    if (windupStarted_) return;
    windupStarted_ = true;
    board_.hideVortex();
    // Its own count keeps early balls from bringing the total to zero while others wait in the
    // shooter. With three balls the count is raised four times, once here and once per launch, and
    // this one is given back when the shooter runs empty.
    ++settlePending_;  // the bonus itself
    const int n = board_.getShooterView() ? board_.getShooterView()->getRetainCount() : 0;
    if (board_.getShooterView()) board_.getShooterView()->setLeftBalls(n);
    if (n < 1) {
        onSettleShooterBallFinish();
        return;
    }
    board_.getShooterView()->setSwapAnimTime(kBonusStep);
    board_.getShooterView()->loadNextShooterBall();
    board_.schedule([this](float dt) { onShooterBallSettle(dt); }, kBonusStep, kBonusKey);
    noti()->postNotification("noti_game_show_skip_btn");
}

// One tick launches one ball and loads the next. When the shooter has none left, the tick stops
// its own schedule and gives back the bonus's count. Every launched ball must in turn be reported
// through onSettleShooterBallFinish, or the win dialog never opens.
void BoardLevelEnd::onShooterBallSettle(float) {
    BaseBall* ball = board_.getShooterView() ? board_.getShooterView()->popShooterBall(false) : nullptr;
    if (board_.getShooterView()) board_.getShooterView()->loadNextShooterBall();
    if (!ball) {
        board_.unschedule(kBonusKey);
        onSettleShooterBallFinish();
        return;
    }
    ++settlePending_;
    // Holds the worth of the latest ball, not the sum: three balls are worth 1000, 2000 and 3000,
    // which is 6000 together.
    bonusScore_ += kBonusScoreStep;
    ball->setSettleScore(bonusScore_);
    ball->showWaitShooterAnim(false);
    ball->stopAllActions();
    // The launch sweeps back and forth across the upper half, 30 to 40 degrees a ball.
    bonusAngle_ += 30.f + 10.f * eng::rand_0_1();
    // The growing angle is folded into 0 to 180, with odd half turns running backwards. From the
    // starting 90, a step of 35 gives 125, used as it is; after three such steps 195 gives k = 1,
    // m = 15 and a launch at 165 degrees.
    const int k = static_cast<int>(bonusAngle_ / 180.f);
    const float m = bonusAngle_ - 180.f * static_cast<float>(k);
    const float theta = (k % 2 == 1 ? 180.f - m : m) * eng::kPi / 180.f;
    const float d = 100.f + 220.f * eng::rand_0_1();
    // The sine is not negative in that range, so a ball rises by 500 to 820. Straight up with d =
    // 200 it moves by (0, 700) in 700 / 3000, about 0.23 seconds.
    const eng::Vec2 by(std::cos(theta) * d, 500.f + std::sin(theta) * d);
    const float duration = std::sqrt(by.x * by.x + by.y * by.y) / 3000.f;
    ball->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::EaseCubicActionOut::create(eng::MoveBy::create(duration, by)),
                           eng::EaseCubicActionOut::create(eng::ScaleTo::create(0.1f, 1.f))),
        eng::CallFunc::create([ball]() { ball->playSettleAnim(); })));
}

// The win dialog waits for the last count to be given back and is scheduled once. A call before
// the bonus has begun changes nothing but the count, which stops at zero.
void BoardLevelEnd::onSettleShooterBallFinish() {
    if (settlePending_ > 0) --settlePending_;
    if (settlePending_ > 0 || settleFinishStarted_ || !windupStarted_) return;
    settleFinishStarted_ = true;
    delay_func([this]() { settleShooterBallFinish(); }, kWinDialogDelay, &board_);
}

// Pays the balls still in the shooter on the same rising scale: with 2000 reached and three left,
// 3000, 4000 and 5000 are added. A challenge gives up the shots too but gets no points for them.
void BoardLevelEnd::onSkipWinAnim() {
    if (!board_.getShooterView()) return;
    const int n = board_.getShooterView()->getRetainCount();
    board_.getShooterView()->setRetainCount(0);
    if (isChallengeLevel(board_.getTargetType())) return;
    for (int i = 0; i < n; ++i) {
        bonusScore_ += kBonusScoreStep;
        GameHub::get()->addScore(bonusScore_);
    }
}

void BoardLevelEnd::settleShooterBallFinish() {
    GameHub::get()->hideTopView();
    board_.hideShooter();
    if (eng::Node* balls = board_.getBallParent()) balls->setVisible(false);
    noti()->postNotification("noti_game_hide_skip_btn");
    const int levelId = board_.getCurLevelId();
    const bool challenge = isChallengeLevel(board_.getTargetType());
    const int coinBalls = board_.getSmallGoldAllCnt();
    AdsDelegate::getInstance()->showInterstitialAds(
        [levelId, challenge, coinBalls](int, const std::string&) {
            GameHub* mgr = GameHub::get();
            if (challenge) {
                if (mgr->existDialog("ChallengeSuccessDialog")) return;
                mgr->showDialog(LevelDialogs::get()->createChallengeSuccessDialog(coinBalls));
                eng::NotificationCenter::getInstance()->postNotification("forbid_oprate_end");
                mgr->forbidTouch(false);
                return;
            }
            if (mgr->existDialog("NormalGameOverDialog")) return;
            GameData* data = GameData::getInstance();
            // The try count is cleared only for the first level not yet passed: with 40 passed,
            // winning 41 clears it and replaying 12 does not.
            if (data->getMaxPassLevelId() + 1 == levelId) data->setTryCnt(0);
            mgr->showDialog(LevelDialogs::get()->createNormalGameOverDialog());
            eng::NotificationCenter::getInstance()->postNotification("forbid_oprate_end");
            mgr->forbidTouch(false);
        },
        &board_);
}
