/*
 * Builds the top bar from its layout, fills the two button columns by progress and reacts to
 * notifications. Coins take two paths: the saved gold rises at once, while the label catches up
 * through pendingGold_ once the last flying coin lands. Until that count ends, refreshes leave the
 * label alone. Scroll notifications slide the bar and both columns out and back, using the same
 * position formula that places them at rest.
 */
#include "ui/home/HomeTopView.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOf.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "feature/shop/ShopDialog.h"
#include "sdk/RemoteDataMgr.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/base/TouchBind.h"
#include "ui/home/HomeFeatureLinks.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

constexpr float kColumnX = 292.f;
// Slid out, a button lies 200 further from the centre than at rest.
constexpr float kColumnOutX = 492.f;
constexpr float kColumnTop = -184.f;
constexpr float kColumnStep = 137.f;
constexpr float kBarOutY = 200.f;
constexpr float kSlide = 0.3f;
// The coin with this number is the one that starts the count-up, so the loop in flyCoins and the
// test in onCoinArrived must share it.
constexpr int kFlyingCoins = 15;
constexpr float kCoinFlight = 0.8f;
// Scheduling and unscheduling must use the same key, or the count-up timer would keep running.
constexpr const char* kCountKey = "HomeTopView::countUp";

}  // namespace

HomeTopView* HomeTopView::create() {
    return eng::createAutoreleased<HomeTopView>();
}

HomeTopView::HomeTopView() {
    setClassName("HomeTopView");
    // The star-chest reference points into the top bar: the old bar is gone.
    GameHub::get()->setStarBoxUI(nullptr);
}

// Positions are relative to this view, with y falling as the index grows. Left button 2 at rest is
// at x -292 and y -184 - 2 * 137 = -458; slid out, only x changes, to -492.
eng::Vec2 HomeTopView::columnPosition(bool left, int i, bool slidOut) {
    const float x = slidOut ? kColumnOutX : kColumnX;
    return eng::Vec2(left ? -x : x, kColumnTop - kColumnStep * static_cast<float>(i));
}

void HomeTopView::setLifeCount(int v) {
    if (v == LifeCount) return;
    LifeCount = v;
    GameData::getInstance(false)->setCurLife(v);
}

// Saves the new amount but does not touch the label. Callers post game_update_top_info afterwards
// to have it shown. An unchanged value is not saved again.
void HomeTopView::setGoldCount(int v) {
    if (v == GoldCount) return;
    GoldCount = v;
    GameData::getInstance(false)->setCurGold(v);
}

void HomeTopView::onInitView() {
    BaseView::onInitView();
    CsbNode* layout = CsbNode::create("res/common/ui/TopView.csb", true);
    // Without the layout there is no bar and no feature button either, as createFuncButtons is
    // reached only at the end.
    if (!layout) return;
    layout->clickCallback = [this](eng::ui::Widget* button) {
        // The null test matters: goldNode_ may itself be null when the layout lacks it, and two
        // nulls would compare equal.
        if (button && button == goldNode_) {
            UtilsDelegate::getInstance()->logEventName("shop_open_gold");
            showDialog(ShopDialog::create());
        }
    };
    addChild(layout);
    setCsbNode(layout);
    if (eng::Node* lives = layout->getSubNode("bg1")) {
        lives->setVisible(true);
        lifeLabel_ =
            convertToSpriteText(layout->getSubNode("num", lives), "res/common/img/fnt_gold/", "", -2.f);
        infinite_ = layout->getSubNode("infinite", lives);
    }
    if (eng::Node* bag = layout->getSubNode("bag")) bag->setVisible(false);
    goldNode_ = layout->getSubNode("gold");
    if (goldNode_) {
        GameHub::get()->setHomeIconNode(goldNode_);
        goldLabel_ =
            convertToSpriteText(layout->getSubNode("num", goldNode_), "res/common/img/fnt_gold/", "", -3.f);
        goldIcon_ = layout->getSubNode("ico", goldNode_);
    }
    // Must follow the label lookups above, since it writes into them. Labels that were not found
    // are skipped.
    onUpdateTopInfo();
    // In debug mode a tap on the coin icon adds 1000 gold and saves it.
    if (goldIcon_ && QZUserDefault::getInstance()->getBoolForKey("debug_mode", false)) {
        bind_click_event(
            goldIcon_, true,
            [this] {
                setGoldCount(GoldCount + 1000);
                postNoti("game_update_top_info");
            },
            true);
    }
    createFuncButtons();
}

void HomeTopView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(HomeTopView::onUpdateTopInfo), "game_update_top_info");
    addNotiListner(callfuncO_selector(HomeTopView::onEarnAdsGold), "noti_earn_ads_gold");
    addNotiListner(callfuncO_selector(HomeTopView::onLoginComplete), "noti_user_login_complete");
}

void HomeTopView::onEnterView() {
    BaseView::onEnterView();
    postNoti("game_update_top_info");
}

void HomeTopView::showGold(int gold) {
    shownGold_ = gold;
    if (goldLabel_) goldLabel_->setString(std::to_string(gold));
}

// Copies the saved values into the members directly, without the setters, so a refresh never
// writes back to GameData. The lives number is always hidden in favour of the infinite sign.
void HomeTopView::onUpdateTopInfo(eng::Ref*) {
    GameData* data = GameData::getInstance(false);
    LifeCount = data->getCurLife();
    if (lifeLabel_) lifeLabel_->setVisible(false);
    if (infinite_) infinite_->setVisible(true);
    GoldCount = data->getCurGold();
    // While coins are still counting up, the label keeps counting from what it shows.
    if (!counting_ && pendingGold_ == 0) showGold(GoldCount);
}

// --- feature buttons --------------------------------------------------------------------------

void HomeTopView::createFuncButtons() {
    using home_links::FeatureButton;
    const int best = GameData::getInstance(false)->getBestNewLevelId();
    const RemoteDataMgr* cloud = RemoteDataMgr::getInstance();
    struct Entry {
        FeatureButton kind;
        bool left;
        bool due;
    };
    // Table order is the order from top to bottom within each column. Entries that are not due
    // leave no gap: at a best of 14 the left column holds daily bonus, star chest and daily tasks,
    // and the right one earn gold and spin.
    const Entry entries[] = {
        {FeatureButton::DailyBonus, true, best >= 4},
        {FeatureButton::StarBox, true, best >= 1},
        {FeatureButton::DailyTasks, true, best >= 13},
        {FeatureButton::Challenge, true, best >= 28},
        {FeatureButton::EarnGold, false, best >= 11},
        {FeatureButton::Spin, false, best >= 14},
        {FeatureButton::Streak, false, best >= 22},
        {FeatureButton::Christmas, false, best >= 31 && home_links::christmasOpen()},
        {FeatureButton::Archive, false, cloud->getPlayerId().empty() && cloud->getLoginId().empty()},
    };
    for (const Entry& e : entries) {
        if (!e.due) continue;
        eng::Node* button = home_links::makeFeatureButton(e.kind);
        if (!button) continue;  // the feature has no button to show
        addFuncBtn(button, e.left);
        if (e.kind == FeatureButton::DailyBonus) HomeBonusIcon_ = button;
        if (e.kind == FeatureButton::Archive) ArchiveUI_ = button;
        if (e.kind == FeatureButton::Christmas) christmasButton_ = button;
    }
    placeButtons();
    GameData::getInstance(false)->setFuncBtnFirstShow(false);
    // The pop-in takes 1 + 0.25 + 0.083 seconds, about 1.33 in all. Listening for scrolls only
    // after 2 seconds keeps a slide from cutting it short.
    delay_func(
        [this] {
            addNotiListner(callfuncO_selector(HomeTopView::onScrollBegin), "noti_map_scrol_begin");
            addNotiListner(callfuncO_selector(HomeTopView::onScrollEnd), "noti_map_scrol_end");
        },
        2.f, this);
}

void HomeTopView::addFuncBtn(eng::Node* button, bool left) {
    if (!button) return;
    // The negative order puts the buttons behind the bar's layout.
    addChild(button, -1);
    button->setScale(0.01f);
    button->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::ScaleTo::create(0.25f, 1.2f),
                                            eng::ScaleTo::create(0.083f, 1.f), nullptr));
    (left ? leftColumn_ : rightColumn_).push_back(button);
    placeButtons();
}

void HomeTopView::placeButtons() {
    for (size_t i = 0; i < leftColumn_.size(); ++i)
        leftColumn_[i]->setPosition(columnPosition(true, static_cast<int>(i), false));
    for (size_t i = 0; i < rightColumn_.size(); ++i)
        rightColumn_[i]->setPosition(columnPosition(false, static_cast<int>(i), false));
}

// Takes a button out of whichever column holds it and then evens out the columns. A node in
// neither column is left alone, and the caller's pointer keeps its value. On success that pointer
// is nulled.
void HomeTopView::removeFuncBtn(eng::Node*& button) {
    // The reference may be one of the members cleared below, so the node is kept in a local first.
    eng::Node* node = button;
    if (!node) return;
    auto take = [node](std::vector<eng::Node*>& column) {
        auto it = std::find(column.begin(), column.end(), node);
        if (it == column.end()) return false;
        column.erase(it);
        return true;
    };
    if (!take(leftColumn_) && !take(rightColumn_)) return;
    if (node == HomeBonusIcon_) HomeBonusIcon_ = nullptr;
    if (node == ArchiveUI_) ArchiveUI_ = nullptr;
    if (node == christmasButton_) christmasButton_ = nullptr;
    node->removeFromParent();
    button = nullptr;
    // Columns may differ by one at most. With 4 on the left and 2 on the right, the lowest left
    // button moves to the foot of the right column, giving 3 and 3.
    while (leftColumn_.size() >= rightColumn_.size() + 2) {
        rightColumn_.push_back(leftColumn_.back());
        leftColumn_.pop_back();
    }
    while (rightColumn_.size() >= leftColumn_.size() + 2) {
        leftColumn_.push_back(rightColumn_.back());
        rightColumn_.pop_back();
    }
    // A slide still running would carry a button on to its old target and undo the new placement.
    for (eng::Node* b : leftColumn_) b->stopAllActions();
    for (eng::Node* b : rightColumn_) b->stopAllActions();
    placeButtons();
}

void HomeTopView::onLoginComplete(eng::Ref*) {
    // A copy is passed because removeFuncBtn clears ArchiveUI_ itself. Without an archive button
    // this does nothing.
    eng::Node* archive = ArchiveUI_;
    removeFuncBtn(archive);
}

void HomeTopView::slideColumns(bool out) {
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const auto& column = left ? leftColumn_ : rightColumn_;
        for (size_t i = 0; i < column.size(); ++i) {
            // Stopping the actions also drops a slide in the other direction, so quick scroll
            // changes never leave two moves competing. The scale is reset in case a pop-in was
            // stopped halfway.
            column[i]->stopAllActions();
            column[i]->setScale(1.f);
            column[i]->runAction(eng::MoveTo::create(kSlide, columnPosition(left, static_cast<int>(i), out)));
        }
    }
    if (CsbNode* layout = getCsbNode()) {
        layout->stopAllActions();
        layout->runAction(eng::MoveTo::create(kSlide, eng::Vec2(0.f, out ? kBarOutY : 0.f)));
    }
}

void HomeTopView::onScrollBegin(eng::Ref*) {
    slideColumns(true);
}

void HomeTopView::onScrollEnd(eng::Ref*) {
    slideColumns(false);
}

// --- free coins -------------------------------------------------------------------------------

void HomeTopView::onEarnAdsGold(eng::Ref*) {
    earnGold(100);
}

// The gold is saved before any animation, so leaving the screen midway loses nothing. Only the
// label lags, by pendingGold_, which adds up when a second reward arrives before the first is
// counted.
void HomeTopView::earnGold(int amount) {
    if (amount <= 0) return;
    logEventCoinSource(1, amount, "ads_free_coins", -1);
    GameData* data = GameData::getInstance(false);
    data->setCurGold(data->getCurGold() + amount);
    GoldCount = data->getCurGold();
    pendingGold_ += amount;

    GameHub* mgr = GameHub::get();
    // Touch stays blocked until the burst's finish event, or is released at once in the branch
    // without an animation.
    mgr->forbidTouch(true);
    const eng::Vec2 centre =
        convertToNodeSpace(mgr->getHomeRootNode()->convertToWorldSpace(eng::Vec2(0.f, 200.f)));
    Audio::getInstance()->playEffect("audio/e_CollectDragon");
    CsbNode* burst = CsbNode::create("res/home/ui/GetGold.csb", true);
    if (!burst || !burst->getCsbTimeline()) {
        // Without its animation the coins still fly and the touch block still ends.
        if (burst) burst->removeFromParent();
        flyCoins(centre);
        mgr->forbidTouch(false);
        return;
    }
    burst->setPosition(centre);
    addChild(burst, 100);
    // The timeline drives the rest: its earn event launches the coins and its finish event removes
    // the burst and frees touch.
    burst->play(0, false, [this, burst, centre](const std::string& event) {
        if (event == "earn") flyCoins(centre);
        if (event == "finish") {
            burst->runAction(eng::RemoveSelf::create());
            GameHub::get()->forbidTouch(false);
        }
    });
}

void HomeTopView::flyCoins(const eng::Vec2& start) {
    // Without a coin icon the target stays at the start, so the coins do not travel but still
    // arrive and start the count.
    eng::Vec2 target = start;
    if (goldIcon_ && goldIcon_->getParent())
        target = convertToNodeSpace(goldIcon_->getParent()->convertToWorldSpace(goldIcon_->getPosition()));
    const eng::Vec2 d = target - start;
    eng::BezierConfig path;
    // The first control point lies on the far side of the start, so the coins dip before they
    // rise. From (0, 0) to (200, 400) the control points are (100, -200) and (200, 0).
    path.controlPoint_1 = eng::Vec2(start.x + d.x / 2.f, start.y - d.y / 2.f);
    path.controlPoint_2 = eng::Vec2(start.x + d.x, start.y);
    path.endPosition = target;
    for (int j = 1; j <= kFlyingCoins; ++j) {
        CsbNode* coin = CsbNode::create("res/dialog/reward/ui/Prop.csb", false);
        if (!coin) continue;
        if (auto* sp = dynamic_cast<eng::Sprite*>(coin->getSubNode("n/sp")))
            sp->setSpriteFrame("res/dialog/bonus/img/gold.png");
        coin->setVisible(false);
        coin->setPosition(start);
        addChild(coin, 100);
        coin->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.1f + (j - 1) / 30.f), eng::Show::create(),
                                  eng::EaseInOut::create(eng::BezierTo::create(kCoinFlight, path), 0.7f),
                                  eng::CallFunc::create([this, j, target] { onCoinArrived(j, target); }),
                                  eng::RemoveSelf::create(), nullptr));
    }
}

void HomeTopView::onCoinArrived(int j, const eng::Vec2& target) {
    // Light, sound and the pulse of the background play once, for the first coin only.
    if (j == 1) {
        if (CsbNode* light = CsbNode::create("res/dialog/bonus/ui/flygoldlight.csb", true)) {
            light->setPosition(target);
            addChild(light, 100);
            light->play(0, false, [light](const std::string& event) {
                if (event == "finish") light->runAction(eng::RemoveSelf::create());
            });
        }
        Audio::getInstance()->playEffect("audio/e_GetGold");
        if (eng::Node* bg = goldNode_ ? goldNode_->getChildByName("bg") : nullptr) {
            bg->stopAllActions();
            bg->runAction(eng::Sequence::create(eng::ScaleTo::create(0.12f, 1.2f),
                                                eng::ScaleTo::create(0.17f, 1.f), nullptr));
        }
    }
    // Nothing is pending if a count already running has used up this reward too, and then no new
    // count starts.
    if (j != kFlyingCoins || pendingGold_ <= 0) return;
    // Aims at about 50 ticks: 100 coins go by 2 per tick, while 30 go one by one in 30 ticks.
    // Division rounds down, so 120 also steps by 2 and takes 60.
    countStep_ = pendingGold_ < 50 ? 1 : pendingGold_ / 50;
    if (goldLabel_) GameHub::get()->playAddGoldAnim(goldLabel_, pendingGold_, eng::Vec2::ZERO);
    // A running count only gets the new step; its timer and sound are not started twice.
    if (!counting_) {
        counting_ = true;
        countSoundId_ = Audio::getInstance()->playEffect("audio/scoreUpdate");
        schedule([this](float dt) { countUp(dt); }, 1.f / 60.f, kCountKey);
    }
}

void HomeTopView::countUp(float) {
    if (pendingGold_ > 0) {
        // The last move is cut to what is left, so the label never overshoots: with 3 pending and
        // a step of 2 it moves 2, then 1.
        const int move = std::min(std::max(countStep_, 1), pendingGold_);
        pendingGold_ -= move;
        showGold(shownGold_ + move);
        if (pendingGold_ > 0) return;
    }
    unschedule(kCountKey);
    // Must be cleared before the notification below, as onUpdateTopInfo leaves the label alone
    // while counting.
    counting_ = false;
    // Ends on the saved amount, which also covers gold gained or spent by other means during the
    // count.
    showGold(GameData::getInstance(false)->getCurGold());
    if (countSoundId_ != -1) Audio::getInstance()->stopEffect(countSoundId_);
    countSoundId_ = -1;
    postNoti("game_update_top_info");
}
