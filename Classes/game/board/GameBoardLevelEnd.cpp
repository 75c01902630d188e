// The board's level end: the win with its banner, drop and leftover-ball bonus up to the win dialog,
// the loss with the revive offer and the fail dialog, and the developer pass and fail.
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/challenge/ChallengeSuccessDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "game/board/BoardSideControls.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoardParts.h"
#include "ui/dialog/GameFailDialogN.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/dialog/ReviveDialog.h"
#include "ui/game/PropView.h"

using namespace board;
using namespace board_detail;

namespace {
// This clip's "finish" event is what moves the win on to the ball drop, so a replacement has to
// send that event too.
constexpr const char* kYouWinCsb = "res/game/ui/Animation/anim71_YouWin.csb";
constexpr int kYouWinDepth = 1000007;
constexpr float kBonusStep = 0.1f;       // one leftover ball leaves the shooter every 0.1 s
constexpr int kBonusScoreStep = 1000;    // each bonus ball is worth 1000 more than the one before
constexpr float kWinDialogDelay = 1.0f;  // the last bonus burst, then the win dialog
// The same key starts the bonus tick in windupRetainBalls and stops it in onShooterBallSettle.
constexpr const char* kBonusKey = "GameBoard::bonus";

// Coin levels count as challenge levels. They get their own fail and success dialogs and log
// events, and skipping their bonus adds no score.
bool isChallengeLevel(int targetType) {
    return targetType == LEVEL_TARGET_COINS;
}
}  // namespace

void GameBoard::onGameOver(eng::Ref*) {
    if (levelEnded) return;  // one level end, however many paths announce it
    endLevel(decidesLevel(GameMgr::getInstance()->getRetainTaskBall()));
}

void GameBoard::onOneKeyPass(eng::Ref*) {
    // Before the shooter has come in there is no play to end.
    if (levelEnded || !opened) return;
    // The count has to be zero before the end is announced, because onGameOver and decideLevelEnd
    // both read it to tell a win from a loss.
    GameMgr::getInstance()->setRetainTaskBall(0);
    noti()->postNotification("game_game_task_finish");
    // The end is announced from here only when the board is at rest: no drop is counted or queued,
    // and clearing has finished.
    if (dropCount < 1 && dropQueue.empty() && isClearBallsFinish())
        noti()->postNotification("game_game_over\t");
}

void GameBoard::onOneKeyFail(eng::Ref*) {
    // The goal count is left alone: a goal already reached still ends as a win.
    if (levelEnded || !opened) return;
    if (dropCount < 1 && dropQueue.empty() && isClearBallsFinish())
        noti()->postNotification("game_game_over\t");
}

// Freezes play, records what is left on the board and defers the outcome to decideLevelEnd. `won`
// only selects the win tidy-up, since the outcome is worked out again there. A loss can still be
// revived, so whatever is frozen here for both cases must be undone in onReviveFinish.
void GameBoard::endLevel(bool won) {
    levelEnded = true;
    GameData* data = GameData::getInstance();
    data->setIsGameOver(true);
    if (ShooterView_) ShooterView_->setOprateState(false);
    stopClearBalls();
    if (won) {
        if (PowerSlotView_) PowerSlotView_->hideSlot();
        if (ShooterView_) ShooterView_->switchToNormalBall();
        if (PropView* bar = GameMgr::getInstance()->getPropView()) bar->hide();
        side_->hideSideButtons();
        ChristmasMgr* christmas = ChristmasMgr::getInstance();
        // All four conditions must hold. The level bound is inclusive, so level 30 never qualifies
        // and level 31 can.
        if (!isChallengeLevel(targetType) && curLevelId == data->getBestNewLevelId() && curLevelId >= 31 &&
            christmas->isOpen())
            christmas->setWaitGetSweetState(true);
    }
    // The count has to be taken now: on a win, playGameWinDropBallsAnim empties the grid and sets
    // its row count to 0.
    int balls = 0;
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (grid_->at(r, c)) ++balls;
    data->setEndRetainMapLineCount(grid_->rowCount());
    data->setEndRetainMapBallCount(balls);
    // The decision waits a frame so that whatever announced the end has finished its own call.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.f),
                                    eng::CallFunc::create([this]() { decideLevelEnd(); })));
}

// Either way is enough. With 90 gold against a price of 100 the gold revive is out, but one ad
// revive left still gives true.
bool GameBoard::allowRevive() const {
    const GameData* data = GameData::getInstance();
    const bool gold =
        data->getRetainGoldReviveCount() >= 1 && data->getCurGold() >= data->getReviveNeedGoldCount();
    return gold || data->getRetainAdsReviveCount() >= 1;
}

// Tries the outcomes in order: win, revive offer, final loss. The goal count is read afresh, so a
// goal reached since endLevel ran still wins. The revive branch leaves the already-game state
// alone, because the level may go on.
void GameBoard::decideLevelEnd() {
    GameData* data = GameData::getInstance();
    GameMgr* mgr = GameMgr::getInstance();
    if (decidesLevel(mgr->getRetainTaskBall())) {
        if (!data->getAlreadyGameState()) data->setAlreadyGameState(true);
        if (CheckUI* check = getCheckUI()) check->hide();
        playYouWinAnim();
        return;
    }
    if (allowRevive()) {
        // While an offer is pending, a second pass must not stack another revive dialog.
        if (WaitReviveState) return;
        WaitReviveState = true;
        mgr->showDialog(ReviveDialog::create());
        noti()->postNotification("forbid_oprate_end");
        mgr->forbidTouch(false);
        return;
    }
    if (CheckUI* check = getCheckUI()) check->hide();
    if (!data->getAlreadyGameState()) data->setAlreadyGameState(true);
    // The fail dialog follows only while the board is still up (leaving the level cancels it).
    AdsDelegate::getInstance()->showInterstitialAds(
        [](int, const std::string&) { noti()->postNotification("noti_game_show_fail_dialog"); }, this);
}

void GameBoard::onReviveFinish(eng::Ref*) {
    // The revive dialog has paid and the shooter holds five more shots: the turn is the player's.
    if (!levelEnded) return;
    // Clearing the flag also lets onGameOver act again, so the revived level can end a second
    // time.
    levelEnded = false;
    GameData::getInstance()->setIsGameOver(false);
    if (ShooterView_) ShooterView_->setOprateState(true);
    startClearBalls();
    noti()->postNotification("forbid_oprate_end");
    GameMgr::getInstance()->forbidTouch(false);
}

// A challenge level logs the loss, opens the calendar and leaves the level. Other levels stay up
// behind the fail dialog, which is not opened twice if the notification repeats.
void GameBoard::showFailDialog(eng::Ref*) {
    GameMgr* mgr = GameMgr::getInstance();
    if (isChallengeLevel(targetType)) {
        UtilsDelegate::getInstance()->logEventNameIII(
            "challenge_fail", "date", ChallengeConfigMgr::getInstance()->getCurDate(), "left_lines",
            grid_->rowCount(), "revive_times", GameData::getInstance()->getCurGameReviveCnt());
        mgr->showDialog(CalendarDialog::create());
        // Leaving the level destroys this board: it happens on the next frame, from the scene,
        // never inside the board's own call.
        if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
            delay_func([]() { GameMgr::getInstance()->exitGame(nullptr); }, 0.f, scene);
    } else if (!mgr->existDialog("GameFailDialogN")) {
        mgr->showDialog(GameFailDialogN::create());
    }
    noti()->postNotification("forbid_oprate_end");
    mgr->forbidTouch(false);
}

// Runs the banner once and then the ball drop. A repeated call skips the banner, and
// winDropStarted keeps the drop itself from running twice.
void GameBoard::playYouWinAnim() {
    if (youWinPlayed) {
        playGameWinDropBallsAnim();
        return;
    }
    youWinPlayed = true;
    // Read before the bonus uses up the leftover shots; both the saved statistics and the
    // challenge log need the count as it stood at the win.
    const int shotsLeft = ShooterView_ ? ShooterView_->getRetainCount() : 0;
    GameData::getInstance()->setEndRetainShooterBallCount(shotsLeft);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    CsbNode* banner = CsbNode::create(kYouWinCsb, false);
    if (banner) {
        // The window's centre is converted to the board's own space, so the banner is centred on
        // screen wherever the board sits.
        banner->setPosition(convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
        addChild(banner, kYouWinDepth);
        if (auto* caption = dynamic_cast<eng::Sprite*>(banner->getSubNode("title")))
            updateSpriteLan("label_you_win", caption);
        banner->play(0, false, [this, banner](const std::string& event) {
            if (event != "finish") return;
            banner->removeFromParent();
            playGameWinDropBallsAnim();
        });
    }
    // Without a banner or its timeline no "finish" event would come and the win would stall here,
    // so the drop starts directly.
    if (!banner || !banner->getCsbTimeline()) {
        if (banner) banner->removeFromParent();
        playGameWinDropBallsAnim();
    }
    Audio::getInstance()->setMusicVolume(0.5f);
    Audio::getInstance()->playEffect("audio/e_Win");
    if (isChallengeLevel(targetType))
        UtilsDelegate::getInstance()->logEventNameIII(
            "challenge_success", "date", ChallengeConfigMgr::getInstance()->getCurDate(), "surplus_balls",
            shotsLeft, "revive_times", GameData::getInstance()->getCurGameReviveCnt());
}

// Takes the balls in the rows in use out of the grid at once, then lets them fall together after
// one clear interval.
void GameBoard::playGameWinDropBallsAnim() {
    if (winDropStarted) return;
    winDropStarted = true;
    std::vector<BaseBall*> taken;
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (BaseBall* b = grid_->at(r, c)) {
                // The extra reference keeps the ball valid once its cell is emptied and until the
                // delayed callback, which releases it after starting its fall.
                b->retain();
                taken.push_back(b);
                grid_->put(r, c, nullptr);
            }
    grid_->setRowCount(0);
    // With no ball to fall, nothing would report the end of the drop, so the next stage is called
    // directly.
    if (taken.empty()) {
        onWinDropBallsFinish();
        return;
    }
    eng::Node* layer = BallParent ? BallParent : this;
    layer->runAction(
        eng::Sequence::create(eng::DelayTime::create(clearInterval), eng::CallFunc::create([this, taken]() {
                                  for (BaseBall* b : taken) {
                                      b->setLife(0);
                                      b->playDropBallAnim();
                                      b->release();
                                  }
                                  // Pieces of big balls fall without counting themselves: with nothing
                                  // counted the bonus starts at once instead of waiting for a fall that never
                                  // ends.
                                  if (dropCount < 1 && dropQueue.empty()) onWinDropBallsFinish();
                              })));
}

void GameBoard::onWinDropBallsFinish() {
    // Goal type 2 goes to the nyan's win animation; other types go straight to the leftover-ball
    // bonus.
    targetType == 2 ? playNyanWinAnim() : windupRetainBalls();
}

void GameBoard::windupRetainBalls() {
    if (windupStarted) return;
    windupStarted = true;
    hideVortex();
    // This one count is held while balls are still being launched, so early finishers cannot bring
    // the total to zero. With two leftover balls the count goes 1, 2, 3. Their two finishes and
    // the tick that finds no ball then take it back to 0, in whatever order they come.
    ++settlePending;  // the bonus itself
    const int n = ShooterView_ ? ShooterView_->getRetainCount() : 0;
    if (ShooterView_) ShooterView_->setLeftBalls(n);
    // This also covers a board without a shooter, so the shooter can be used unchecked below.
    if (n < 1) {
        onSettleShooterBallFinish(nullptr);
        return;
    }
    ShooterView_->setSwapAnimTime(kBonusStep);
    // Loads a ball ahead of the first tick, which pops before it loads.
    ShooterView_->loadNextShooterBall();
    schedule([this](float dt) { onShooterBallSettle(dt); }, kBonusStep, kBonusKey);
    noti()->postNotification("noti_game_show_skip_btn");
}

void GameBoard::onShooterBallSettle(float) {
    BaseBall* ball = ShooterView_ ? ShooterView_->popShooterBall(false) : nullptr;
    if (ShooterView_) ShooterView_->loadNextShooterBall();
    // An empty shooter ends the bonus: the tick stops and the count held by windupRetainBalls is
    // given back.
    if (!ball) {
        unschedule(kBonusKey);
        onSettleShooterBallFinish(nullptr);
        return;
    }
    ++settlePending;
    // Counting from 0, three balls score 1000, 2000 and 3000, which is 6000 in all.
    bonusScore += kBonusScoreStep;
    ball->setSettleScore(bonusScore);
    ball->showWaitShooterAnim(false);
    ball->stopAllActions();
    // The launch sweeps back and forth across the upper half, 30 to 40 degrees a ball.
    bonusAngle += 30.f + 10.f * eng::rand_0_1();
    // Odd half turns are mirrored so the direction swings back instead of jumping. A running angle
    // of 170 gives 170 degrees, and 210 gives k = 1, m = 30 and so 150 degrees.
    const int k = static_cast<int>(bonusAngle / 180.f);
    const float m = bonusAngle - 180.f * static_cast<float>(k);
    const float theta = (k % 2 == 1 ? 180.f - m : m) * kPi / 180.f;
    const float d = 100.f + 220.f * eng::rand_0_1();
    // The sine is not negative between 0 and 180 degrees, so a ball rises 500 to 820 points and
    // moves at most 320 sideways.
    const eng::Vec2 by(std::cos(theta) * d, 500.f + std::sin(theta) * d);
    // The time follows the distance, at an average of 3000 points a second: a straight rise of 600
    // takes 0.2 s. Even the shortest path outlasts the 0.1 s scaling, so the settle animation
    // starts when the move ends.
    const float duration = std::sqrt(by.x * by.x + by.y * by.y) / 3000.f;
    ball->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::EaseCubicActionOut::create(eng::MoveBy::create(duration, by)),
                           eng::EaseCubicActionOut::create(eng::ScaleTo::create(0.1f, 1.f))),
        eng::CallFunc::create([ball]() { ball->playSettleAnim(); })));
}

// Takes one off the pending count, and the call that reaches zero starts the closing delay.
// settleFinishStarted lets that happen once, and calls made before the bonus has begun cannot
// trigger it.
void GameBoard::onSettleShooterBallFinish(eng::Ref*) {
    if (settlePending > 0) --settlePending;
    if (settlePending > 0 || settleFinishStarted || !windupStarted) return;
    settleFinishStarted = true;
    delay_func([this]() { settleShooterBallFinish(); }, kWinDialogDelay, this);
}

void GameBoard::onSkipWinAnim(eng::Ref*) {
    if (!ShooterView_) return;
    // Read before the reset below, because the loop still has to pay for these balls.
    const int n = ShooterView_->getRetainCount();
    ShooterView_->setRetainCount(0);
    if (isChallengeLevel(targetType)) return;
    for (int i = 0; i < n; ++i) {
        // Carries on from the balls already launched. After two of them (2000), three skipped
        // balls add 3000, 4000 and 5000.
        bonusScore += kBonusScoreStep;
        GameMgr::getInstance()->addScore(bonusScore);
    }
}

void GameBoard::settleShooterBallFinish() {
    GameMgr::getInstance()->hideTopView();
    hideShooter();
    if (BallParent) BallParent->setVisible(false);
    noti()->postNotification("noti_game_hide_skip_btn");
    // The ad callback works on these copies and does not touch the board's members.
    const int levelId = curLevelId;
    const bool challenge = isChallengeLevel(targetType);
    const int coinBalls = getSmallGoldAllCnt();
    AdsDelegate::getInstance()->showInterstitialAds(
        [levelId, challenge, coinBalls](int, const std::string&) {
            GameMgr* mgr = GameMgr::getInstance();
            if (challenge) {
                // If the dialog is already up, a repeated callback changes nothing.
                if (mgr->existDialog("ChallengeSuccessDialog")) return;
                mgr->showDialog(ChallengeSuccessDialog::create(coinBalls));
                eng::NotificationCenter::getInstance()->postNotification("forbid_oprate_end");
                mgr->forbidTouch(false);
                return;
            }
            if (mgr->existDialog("NormalGameOverDialog")) return;
            GameData* data = GameData::getInstance();
            // The try count is reset only for the level right after the highest one passed. With
            // 41 passed, winning 42 resets it and replaying 10 does not.
            if (data->getMaxPassLevelId() + 1 == levelId) data->setTryCnt(0);
            mgr->showDialog(NormalGameOverDialog::create());
            eng::NotificationCenter::getInstance()->postNotification("forbid_oprate_end");
            mgr->forbidTouch(false);
        },
        this);
}
