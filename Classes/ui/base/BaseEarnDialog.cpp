/*
 * Gives reward dialogs a top bar with a gold counter and a bag, and plays the arrival of rewards:
 * pictures fly to their target, then the counter rises or the bag lights up. It changes only what
 * is shown; the saved gold is read from GameData and never written. A flight reports its end
 * through done, while playAddItemAnim works on pendingRewards, which must be set beforehand. When
 * that count reaches zero, the top bars are told to update and onEarnRewardsFinished follows half
 * a second later.
 */
#include "ui/base/BaseEarnDialog.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOf.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Audio.h"
#include "utils/CsbActMgr.h"

namespace {

constexpr const char* kBagLightPath = "res/game/ui/Animation/ball/anim110_FlyBagLight.csb";
constexpr float kTopBarDrop = 56.f;

}  // namespace

BaseEarnDialog::BaseEarnDialog() {
    setClassName("BaseEarnDialog");
    setSupportBackKeyClose(false);
    shownGold_ = GameData::getInstance(false)->getCurGold();
}

void BaseEarnDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* top = CsbNode::create("res/common/ui/TopView.csb", true);
    // The dialog goes on without the bar: the methods below test goldText_, goldRoot_ and bag_
    // before using them.
    if (!top) return;
    topView_ = top;
    addChild(top);
    // Over the home screen the bar stands exactly on the home bar's own counter, so one counter shows;
    // over a level it hangs below the level's top bar.
    GameHub* mgr = GameHub::get();
    eng::Node* home = mgr->getHomeRootNode();
    eng::Node* level = mgr->getGameRootNode();
    // Home counts only when it has content and the level has none. With getTopY() at 1280, the bar
    // stands at 1280 over the home screen and at 1224 otherwise.
    const bool overHome = home && !home->getChildren().empty() && (!level || level->getChildren().empty());
    top->setPosition(0.f, mgr->getTopY() - (overHome ? 0.f : kTopBarDrop));
    goldRoot_ = top->getSubNode("gold");
    if (goldRoot_) {
        goldIcon_ = dynamic_cast<eng::Sprite*>(top->getSubNode("ico", goldRoot_));
        goldText_ =
            convertToSpriteText(top->getSubNode("num", goldRoot_), "res/common/img/fnt_gold/", "", -2.f);
    }
    showGold();
    bag_ = top->getSubNode("bag");
    if (bag_) {
        // The bag's resting place is kept because its current position can be up to 110 higher
        // while it slides in or out.
        bagOrigin_ = bag_->getPosition();
        bag_->setVisible(false);
    }
    goldButton_ = dynamic_cast<eng::ui::Widget*>(goldRoot_);
    if (goldButton_) {
        // The touch state and the add sign are settled here, so goldAddEnabled has to be set
        // before this runs. The click listener reads the flag again on each click.
        goldButton_->setTouchEnabled(goldAddEnabled);
        goldButton_->addClickEventListener([this](eng::Ref* sender) {
            if (goldAddEnabled) onAddBtnClicked(sender);
        });
        if (!goldAddEnabled) {
            if (eng::Node* add = top->getSubNode("add", goldRoot_)) add->setVisible(false);
        }
    }
}

void BaseEarnDialog::onInitListners() {
    BaseDialog::onInitListners();
    addNotiListner(callfuncO_selector(BaseEarnDialog::onUpdateTopInfo), "game_update_top_info");
}

void BaseEarnDialog::onAddBtnClicked(eng::Ref*) {
    GameHub::get()->showShopDialog();
}

void BaseEarnDialog::onUpdateTopInfo(eng::Ref*) {
    shownGold_ = GameData::getInstance(false)->getCurGold();
    showGold();
}

// Changes the display only, so a dialog can put the counter below the saved gold and let the count
// rise to it.
void BaseEarnDialog::setShownGold(int gold) {
    shownGold_ = gold;
    showGold();
}

void BaseEarnDialog::showGold() {
    if (!goldText_) return;
    char text[32];
    std::snprintf(text, sizeof(text), "%d", shownGold_);
    goldText_->setString(text);
}

// Both points are in this dialog's own space, since the pictures become its children. For items,
// the bag's place replaces the given target when there is a bag.
void BaseEarnDialog::playFlyRewardAnim(int itemId, int count, const eng::Vec2& from, const eng::Vec2& to,
                                       std::function<void()> done) {
    const bool coins = itemId == kCoinId;
    eng::Vec2 target = to;
    int n = count;
    if (coins) {
        // One picture stands for ten coins, rounded down: 125 coins ask for 12 before the cap, and
        // 9 coins for none, which takes the branch without a flight.
        n = count / 10;
    } else {
        // bagOrigin_ belongs to the bag's parent, so it goes through world space into this
        // dialog's. The resting place is used because showBag starts the bag above it.
        if (bag_ && bag_->getParent())
            target = convertToNodeSpace(bag_->getParent()->convertToWorldSpace(bagOrigin_));
        showBag();
    }
    n = std::min(n, kMaxFlyingPictures);
    char frameName[128];
    if (coins)
        std::snprintf(frameName, sizeof(frameName), "res/dialog/bonus/img/gold.png");
    else
        std::snprintf(frameName, sizeof(frameName), "res/dialog/bonus/img/items/item%d.png", itemId);
    eng::SpriteFrame* frame = get_sprite_frame("%s", frameName);
    if (!frame || n < 1) {
        // Nothing to fly: the reward still counts as shown, or the dialog would wait for it forever.
        if (!frame) {
            eng::log("BaseEarnDialog: no picture %s; the reward is shown without a flight", frameName);
            eng::MissRecorder::getInstance()->record(eng::MissRecorder::Kind::Frame, frameName,
                                                     getClassName());
        }
        if (done) done();
        return;
    }
    const float hx = (target.x - from.x) / 2.f, hy = (target.y - from.y) / 2.f;
    for (int i = 1; i <= n; ++i) {
        CsbNode* picture = CsbNode::create("res/dialog/reward/ui/Prop.csb", true);
        if (!picture) continue;
        if (auto* sprite = dynamic_cast<eng::Sprite*>(picture->getSubNode("n/sp")))
            sprite->setSpriteFrame(frame);
        picture->setVisible(false);
        picture->setPosition(from);
        addChild(picture, 100);
        eng::BezierConfig path;
        // From (0, 0) to (200, 400) the control points are (100, -200) and (200, 0): the picture
        // first swings away from the target's height, then rises beneath it.
        path.controlPoint_1 = eng::Vec2(from.x + hx, from.y - hy);
        path.controlPoint_2 = eng::Vec2(target.x, from.y);
        path.endPosition = target;
        const bool first = i == 1, last = i == n;
        auto arrive = eng::CallFunc::create([this, coins, first, last, target, done] {
            if (coins) {
                // Only the first coin sets off the light, the sound and the bump of the counter,
                // so a dozen arrivals do not stack them. Each arriving item restarts the bag's
                // light.
                if (first) {
                    playGoldLightAnim(target);
                    Audio::getInstance()->playEffect("audio/e_GetGold");
                    if (eng::Node* bg = goldRoot_ ? goldRoot_->getChildByName("bg") : nullptr)
                        bg->runAction(eng::Sequence::create(eng::ScaleTo::create(0.12f, 1.2f),
                                                            eng::ScaleTo::create(0.17f, 1.f), nullptr));
                }
            } else {
                playAddPropAnim(false);
            }
            if (last && done) done();
        });
        // The starts are spread over half a second. With n = 5 they come at 0.1, 0.2, 0.3, 0.4 and
        // 0.5 seconds, and the last picture lands at about 1.3. Each stays hidden until its own
        // start.
        picture->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.1f + (0.5f / n) * (i - 1)), eng::Show::create(),
                                  eng::EaseInOut::create(eng::BezierTo::create(0.8f, path), 0.7f), arrive,
                                  eng::RemoveSelf::create(), nullptr));
    }
}

void BaseEarnDialog::playGoldLightAnim(const eng::Vec2& position) {
    CsbNode* light = CsbNode::create("res/dialog/bonus/ui/flygoldlight.csb", true);
    if (!light) return;
    light->setPosition(position);
    addChild(light, 100);
    // The light stays a child of the dialog until its animation reports "finish", and then removes
    // itself.
    light->play(0, false, [light](const std::string& event) {
        if (event == "finish") light->removeFromParent();
    });
}

void BaseEarnDialog::showBag() {
    // A bag already in view is left alone, so several item flights in a row do not slide it in
    // again.
    if (!bag_ || bag_->isVisible()) return;
    bag_->setVisible(true);
    bag_->stopAllActions();
    if (eng::Timeline* line = CsbActMgr::getInstance()->createTimeLine(kBagLightPath)) {
        bag_->runAction(line);
        // The light is held at its first frame until playAddPropAnim plays it. Old actions are
        // stopped before this, as stopping them later would end the new timeline too.
        line->gotoFrameAndPause(0);
    }
    bag_->setPosition(bagOrigin_.x, bagOrigin_.y + 110.f);
    bag_->runAction(eng::MoveTo::create(0.1f, bagOrigin_));
}

void BaseEarnDialog::hideBag() {
    if (!bag_ || !bag_->isVisible()) return;
    bag_->stopAllActions();
    // A slide cut short by stopAllActions leaves the bag part of the way, so it is put at its
    // resting place before moving out.
    bag_->setPosition(bagOrigin_);
    if (eng::Timeline* line = CsbActMgr::getInstance()->createTimeLine(kBagLightPath)) {
        bag_->runAction(line);
        line->gotoFrameAndPause(0);
    }
    // Hidden at the end of its move, so the next reward shows it again at its origin.
    bag_->runAction(
        eng::Sequence::create(eng::MoveTo::create(0.1f, eng::Vec2(bagOrigin_.x, bagOrigin_.y + 110.f)),
                              eng::Hide::create(), nullptr));
}

// Restarts the light from frame 0, replacing one still playing. With hideAfter the bag slides away
// at the "finish" event; the flights pass false and leave it in view.
void BaseEarnDialog::playAddPropAnim(bool hideAfter) {
    if (!bag_) return;
    bag_->stopAllActions();
    if (eng::Timeline* line = CsbActMgr::getInstance()->createTimeLine(kBagLightPath)) {
        bag_->runAction(line);
        line->setFrameEventCallFunc([this, hideAfter](const std::string& event) {
            if (event == "finish" && hideAfter) hideBag();
        });
        line->gotoFrameAndPlay(0, false);
    }
    Audio::getInstance()->playEffect("audio/e_GetProp");
}

void BaseEarnDialog::playAddItemAnim(int itemId, int amount) {
    // Items have no counter to raise, so their reward is done at once. Coins are done only when
    // countUpTick has nothing left to add.
    if (itemId != kCoinId) {
        --pendingRewards;
        checkEarnRewardsFinish();
        return;
    }
    goldToCount_ += amount;
    // The step comes from all the gold still to count. For 125 it is 2, giving 62 ticks of 2 and
    // one of 1, about a second at 60 ticks a second; for 30 it is 1, giving 30 ticks.
    countStep_ = goldToCount_ >= 50 ? goldToCount_ / 50 : 1;
    if (goldText_) {
        const eng::Size size = goldText_->getContentSize();
        GameHub::get()->playAddGoldAnim(goldText_, amount, eng::Vec2(size.width / 2.f, size.height / 2.f));
    }
    // An amount that arrives during a count joins goldToCount_, so the tick and its sound are
    // started once.
    if (!counting_) {
        counting_ = true;
        countSound_ = Audio::getInstance()->playEffect("audio/scoreUpdate");
        schedule(schedule_selector(BaseEarnDialog::countUpTick), 1.f / 60.f);
    }
}

void BaseEarnDialog::countUpTick(float) {
    if (goldToCount_ >= 1) {
        // The smaller of the two keeps the last step from passing the total.
        const int add = std::min(countStep_, goldToCount_);
        shownGold_ += add;
        goldToCount_ -= add;
        showGold();
        return;
    }
    unschedule(schedule_selector(BaseEarnDialog::countUpTick));
    counting_ = false;
    // The counter ends on the saved gold, whatever value the count started from.
    shownGold_ = GameData::getInstance(false)->getCurGold();
    showGold();
    if (countSound_ >= 0) {
        Audio::getInstance()->stopEffect(countSound_);
        countSound_ = -1;
    }
    --pendingRewards;
    checkEarnRewardsFinish();
}

void BaseEarnDialog::checkEarnRewardsFinish() {
    // Only exactly zero goes on. If pendingRewards were still 0 when the first reward finished, it
    // would become -1 and the end would not be reported.
    if (pendingRewards != 0) return;
    postNoti("game_update_top_info");
    // The wait is an action of this dialog, so it needs the dialog to stay alive and running.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                    eng::CallFunc::create([this] { onEarnRewardsFinished(); }), nullptr));
}
