/*
 * Shows a won challenge and pays its coins, then leads into the calendar. Building the dialog
 * marks the selected day as won, and its buttons stay blocked until the opening animation reports
 * "show". Claiming credits the wallet at once; what follows is display, with the "fly" animation
 * and a per-frame count that moves coinCount_ into the shown total. When the count ends, the
 * calendar opens and receives the coin sprite. Without coins the dialog closes and leaves the game
 * directly.
 */
#include "feature/challenge/ChallengeSuccessDialog.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

std::string number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

}  // namespace

ChallengeSuccessDialog* ChallengeSuccessDialog::create(int coinBalls) {
    auto* dialog = new ChallengeSuccessDialog(coinBalls);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

ChallengeSuccessDialog::ChallengeSuccessDialog(int coinBalls) {
    setClassName("ChallengeSuccessDialog");
    csbPath = "res/dialog/over/ui/ChallengeSuccesDialog.csb";
    setUsedPlistVec({"res/dialog/challenge/plist/challenge"});
    setMaskOpacity(0);
    GameData* data = GameData::getInstance(false);
    levelId_ = data->getCurLevelId();
    // The total on screen starts from the wallet at opening and is then counted up separately from
    // it.
    shownGold_ = data->getCurGold();
    coinCount_ = std::max(0, coinBalls);
    levelData_ = data->getLevelData();
    // State 1, not 2: the day stays open, so the calendar can still select it and show its coin
    // arriving.
    ChallengeConfigMgr::getInstance(false)->setCurChallengeState(1);
}

void ChallengeSuccessDialog::onInitView() {
    BaseDialog::onInitView();
    Audio::getInstance()->stopBackgroundMusic();
    GameHub::get()->forbidTouch(true);
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    goldText_ = convertToSpriteText(csb->getSubNode("root/gold/num"), "res/common/img/fnt_gold/", "", -5.f);
    showGold();
    convertToSpriteText(csb->getSubNode("root/sco/score"), "res/common/img/fnt_gold/", number(coinCount_),
                        -5.f);
    if (eng::Node* light = csb->getSubNode("root/light"))
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.f, 360.f)));
    auto* coin = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/coin"));
    if (coin && coin->getParent() && coin->getSpriteFrame()) {
        // The coin's own frame is the stencil, so the light passing over it shows inside the
        // coin's shape and not in the rectangle around it.
        auto* clip = eng::ClippingNode::create(eng::Sprite::createWithSpriteFrame(coin->getSpriteFrame()));
        clip->setAlphaThreshold(0.85f);
        clip->setPosition(coin->getPosition());
        coin->getParent()->addChild(clip, coin->getLocalZOrder() + 1);
        shine_ = eng::Sprite::create("res/dialog/over/img/challenge/loglight.png");
        if (shine_) {
            // Hidden until onEnterView starts its sweep.
            shine_->setVisible(false);
            clip->addChild(shine_);
        }
    }
    clearLanNodeInfo();
    lanTextMap["dpr_ti_goodjob"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/goodjob"));
    lanTextMap["label_btn_claim"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/btn_next/sel"));
    onChangeLanguage(nullptr);
    forbidTouch(true);
}

void ChallengeSuccessDialog::onEnterView() {
    BaseDialog::onEnterView();
    Audio::getInstance()->playEffect("audio/e_ChallengeWin");
    // Unblocks the buttons and starts the light: it jumps to the left end, crosses in 1.5 seconds
    // and rests for 2, a cycle of 3.5 seconds.
    auto shown = [this] {
        forbidTouch(false);
        if (!shine_) return;
        shine_->setVisible(true);
        shine_->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Place::create(eng::Vec2(-400.f, 0.f)), eng::MoveTo::create(1.5f, eng::Vec2(400.f, 0.f)),
            eng::DelayTime::create(2.f), nullptr)));
    };
    CsbNode* csb = getCsbNode();
    // Without an "init" animation no "show" event would come and the buttons would stay blocked,
    // so the same step runs directly.
    if (csb && csb->existAnim("init"))
        csb->play("init", false, [shown](const std::string& event) {
            if (event == "show") shown();
        });
    else
        shown();
}

void ChallengeSuccessDialog::showGold() {
    if (goldText_) goldText_->setString(number(shownGold_));
}

void ChallengeSuccessDialog::onBtnClicked(eng::ui::Widget* button) {
    if (button && button->getName() == "btn_next") onClaim();
}

void ChallengeSuccessDialog::onClaim() {
    // A second press during the animation or the count would otherwise pay the coins again.
    if (claimed_) return;
    claimed_ = true;
    GameData* data = GameData::getInstance(false);
    {
        // The wallet and the parked coins change in one commit, so a kill never loses the coins.
        eng::UserDefault::Batch batch;
        data->setOverWaitEarnGold(0);
        // Onto the wallet as it is now: coins credited since the dialog opened stay.
        data->setCurGold(data->getCurGold() + coinCount_);
    }
    // Nothing to fly or count, so the calendar is skipped too.
    if (coinCount_ <= 0) {
        close();
        GameHub::get()->exitGame(nullptr);
        return;
    }
    // Logged before counting starts, because countUpTick reduces coinCount_ to 0.
    logEventCoinSource(1, coinCount_, "pass_daily_challenge", levelId_);
    Audio::getInstance()->playEffect("audio/e_GetGold");
    auto startCount = [this] {
        // The step is fixed once from the full amount, before the ticks begin to shrink it.
        countStep_ = countStepFor(coinCount_);
        schedule(schedule_selector(ChallengeSuccessDialog::countUpTick), 1.f / 60.f);
    };
    CsbNode* csb = getCsbNode();
    if (!csb || !csb->existAnim("fly")) {
        startCount();
        return;
    }
    csb->play("fly", false, [this, startCount](const std::string& event) {
        // "add_score" reads the full coinCount_, so it has to come before "finish", which starts
        // the countdown.
        if (event == "add_score") {
            if (goldText_) {
                const eng::Size size = goldText_->getContentSize();
                GameHub::get()->playAddGoldAnim(goldText_, coinCount_,
                                                eng::Vec2(size.width / 2.f, size.height / 2.f));
            }
        } else if (event == "finish") {
            startCount();
        }
    });
}

// Moves coins from coinCount_ to the shown total without touching the wallet. With 25 coins and a
// step of 10 the ticks add 10, 10 and 5; the min keeps the last one from overshooting. That last
// tick falls through, stops the schedule and opens the calendar after a quarter of a second.
void ChallengeSuccessDialog::countUpTick(float) {
    if (coinCount_ >= 1) {
        const int add = std::min(countStep_, coinCount_);
        shownGold_ += add;
        coinCount_ -= add;
        showGold();
        if (coinCount_ >= 1) return;
    }
    unschedule(schedule_selector(ChallengeSuccessDialog::countUpTick));
    delay_func([this] { openCalendar(); }, 0.25f, this);
}

void ChallengeSuccessDialog::openCalendar() {
    CalendarDialog* calendar = CalendarDialog::create();
    // Leaves the same way as a claim without coins, so the player is not stuck on a finished
    // dialog.
    if (!calendar) {
        close();
        GameHub::get()->exitGame(nullptr);
        return;
    }
    // Set before the calendar is shown, so that its removal posts the notification whenever it
    // happens.
    calendar->removeCallback = [] {
        eng::NotificationCenter::getInstance()->postNotification("noti_map_ready_finish");
    };
    showDialog(calendar);
    CsbNode* csb = getCsbNode();
    auto* coin = csb ? dynamic_cast<eng::Sprite*>(csb->getSubNode("root/coin")) : nullptr;
    // Hidden here as the calendar takes over the coin's flight; a missing coin is passed on as
    // null.
    if (coin) coin->setVisible(false);
    calendar->playChallengeFinishAnim(coin);
}
