/*
 * Feeds the top bar from two inputs, score reports and goal counts. setCurScore stores a score at
 * once, then onScoreTick moves the label and bar towards it and queues a star as a threshold is
 * passed. The star goes on by notification from queueStar to onGetStar and onFlyStar, which takes
 * it from the front of waitFlyStars_. Coin levels hide the stars and instead fly coins that score
 * on landing. onInitView finds the nodes first, and the other methods skip those that are null.
 */
#include "ui/game/TopView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Animation.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "game/board/GameBoard.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/dialog/PauseDialog.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kFont = "res/game/img/top/fnt/";
constexpr const char* kStarGrey = "res/game/img/top/icon_stars_grey.png";
constexpr const char* kStarGold = "res/game/img/top/icon_stars.png";
constexpr const char* kGoalAnim = "res/game/ui/Animation/anim47_CompleteGoal.csb";
constexpr const char* kStarAnim = "res/game/ui/Animation/anim46_GetStars.csb";
constexpr const char* kGoldLight = "res/dialog/bonus/ui/flygoldlight.csb";
constexpr const char* kStreakPicture = "res/game/img/streak.png";
constexpr float kScoreTick = 1.f / 60.f;
constexpr float kScoreDelay = 0.1f;
constexpr float kCoinScale = 0.687f;

const char* goalIcon(int targetType) {
    switch (targetType) {
        case LEVEL_TARGET_CLEAR:
            return "res/game/img/top/icon_bubbles.png";
        case LEVEL_TARGET_LOONG:
            return "res/game/img/top/icon_long.png";
        case LEVEL_TARGET_NYAN:
            return "res/game/img/top/icon_spirit.png";
        case LEVEL_TARGET_COINS:
            return "res/game/img/top/top_icon_coin.png";
        default:
            return nullptr;
    }
}

// A share of a stretch of the bar; a stretch of no length (thresholds missing or equal) counts as
// passed once reached, so the bar never divides by zero.
float share(float into, float length) {
    if (length > 0.f) return into / length;
    return into >= 0.f ? 1.f : 0.f;
}

}  // namespace

TopView* TopView::create() {
    return eng::createAutoreleased<TopView>();
}

TopView::TopView() {
    setClassName("TopView");
    csbPath = "res/game/ui/TopView.csb";
}

TopView::~TopView() {
    if (coinAnimate_) coinAnimate_->release();
}

int TopView::targetType() const {
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    return level ? level->targetType : LEVEL_TARGET_CLEAR;
}

// The bar is piecewise linear, so the stars stay at fixed spots however the level spaces its
// thresholds: t1, t2 and t3 land on 25, 55 and 90 percent, the shares in kStarMarks, and the two
// must change together. With thresholds 1000, 2000 and 4000, a score of 1500 gives 25 + 0.5 * 30 =
// 40. Past t3 the last tenth is spread over t3 - t2 again, so 5000 gives 95 and 6000 gives 100.
float TopView::barPercent(float v, int t1, int t2, int t3) {
    float p = 0.f;
    if (v >= t3)
        p = (0.9f + share(v - t3, float(t3 - t2)) * 0.1f) * 100.f;
    else if (v >= t2)
        p = (0.55f + share(v - t2, float(t3 - t2)) * 0.35f) * 100.f;
    else if (v >= t1)
        p = (0.25f + share(v - t1, float(t2 - t1)) * 0.3f) * 100.f;
    else
        p = share(v, float(t1)) * 0.25f * 100.f;
    if (!(p >= 0.f)) return 0.f;  // not a number, or below the start
    return p > 100.f ? 100.f : p;
}

int TopView::goalTotal() const {
    return targetType() == LEVEL_TARGET_COINS ? coinsAll_ : loongAll_;
}

// Dragon and big-coin goals show done/all, worked out from what is left; other goals show the bare
// count left. Five dragons with 2 left read "3/5". A coin goal with total and left both 0 reads
// "1/1", as its total is raised to at least 1.
std::string TopView::goalText(int targetType, int left, int total) {
    char text[32];
    switch (targetType) {
        case LEVEL_TARGET_LOONG:
            // Before the board has counted its dragons the total is 0: nothing saved yet, never less.
            std::snprintf(text, sizeof(text), "%d/%d", std::max(0, total - left), total);
            break;
        case LEVEL_TARGET_COINS: {
            // A board may hang more than one big coin: the count is of all it started with, so it
            // never reads below zero.
            const int all = std::max({total, left, 1});
            std::snprintf(text, sizeof(text), "%d/%d", all - left, all);
            break;
        }
        default:
            std::snprintf(text, sizeof(text), "%d", left);
            break;
    }
    return text;
}

void TopView::onInitView() {
    BaseView::onInitView();
    CsbNode* layout = getCsbNode();
    if (!layout) return;
    txtScore_ = convertToSpriteText(layout->getSubNode("_root/score_panel/score"), kFont, "0", -2.f);
    txtState_ = convertToSpriteText(layout->getSubNode("_root/task_panel/state"), kFont, "00/20", -2.f);
    taskIcon_ = dynamic_cast<eng::Sprite*>(layout->getSubNode("_root/task_panel/icon"));
    barNode_ = layout->getSubNode("_root/score_panel/bar_node");
    bar_ = dynamic_cast<eng::ui::LoadingBar*>(layout->getSubNode("_root/score_panel/bar_node/bar"));
    coinIcon_ = layout->getSubNode("_root/score_panel/bar_node/ico");
    const float w = barNode_ ? barNode_->getContentSize().width : 0.f;
    const bool coins = targetType() == LEVEL_TARGET_COINS;
    // Marks and stars are placed at their share of the bar's width, which keeps them in line with
    // barPercent: a bar 400 wide puts them at x 100, 220 and 360. A coin level does not use the
    // thresholds, so they are hidden.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        intervals_[i] =
            dynamic_cast<eng::Sprite*>(layout->getSubNode("_root/score_panel/bar_node/interval_" + n));
        intervalBgs_[i] = layout->getSubNode("_root/score_panel/bar_node/interval_bg_" + n);
        stars_[i] = dynamic_cast<eng::Sprite*>(layout->getSubNode("_root/score_panel/bar_node/star_" + n));
        for (eng::Node* node :
             {static_cast<eng::Node*>(intervals_[i]), intervalBgs_[i], static_cast<eng::Node*>(stars_[i])}) {
            if (!node) continue;
            if (coins)
                node->setVisible(false);
            else
                node->setPositionX(kStarMarks[i] * w);
        }
        if (!coins && stars_[i]) stars_[i]->setSpriteFrame(kStarGrey);
    }
    if (coinIcon_) coinIcon_->setVisible(coins);
    if (eng::Node* panel = layout->getSubNode("_root/task_panel")) {
        goalAnim_ = CsbNode::create(kGoalAnim, false);
        if (goalAnim_) {
            goalAnim_->setPosition(panel->getPosition());
            goalAnim_->setVisible(false);
            // Kept in the tree whatever the layout holds: the member is used for the whole level.
            eng::Node* parent = panel->getParent() ? panel->getParent() : static_cast<eng::Node*>(this);
            parent->addChild(goalAnim_, 10);
        }
    }
    updateView();
}

// Resets only what is drawn: the score, star and goal fields keep their values. onInitView calls
// it last, once the node members are filled.
void TopView::updateView() {
    if (txtScore_) txtScore_->setString("0");
    if (txtState_) txtState_->setString("00/20");
    for (eng::Sprite* mark : intervals_)
        if (mark) mark->setVisible(false);
    if (bar_) bar_->setPercent(0.f);
    if (const char* icon = goalIcon(targetType()))
        if (taskIcon_ && get_sprite_frame("%s", icon)) taskIcon_->setSpriteFrame(icon);
}

void TopView::onInitListners() {
    BaseView::onInitListners();
    // The goal type read here decides which listeners exist, so the level has to be loaded by now.
    if (targetType() == LEVEL_TARGET_COINS) {
        addNotiListner(callfuncO_selector(TopView::onCoinCleared), "noti_game_smallgoldball_clear");
    } else {
        addNotiListner(callfuncO_selector(TopView::onSaveOneLoong), "game_save_one_loong");
        addNotiListner(callfuncO_selector(TopView::onFlyStar), "game_top_fly_star");
        // The text of kGetStarNoti ends in a tab, so post and listen through the constant; the
        // same name typed without the tab would be a different notification.
        addNotiListner(callfuncO_selector(TopView::onGetStar), kGetStarNoti);
    }
}

void TopView::onEnterView() {
    BaseView::onEnterView();
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    for (int i = 0; i < 3; ++i) {
        const size_t entry = static_cast<size_t>(i) + 1;  // entry 0 is the level's start
        starScores_[i] = (level && entry < level->stages.size()) ? level->stages[entry].score : 0;
    }
}

void TopView::addScore(int points) {
    if (points != 0) setCurScore(score_ + points);
}

// The real score and the label's score are kept apart: score_ and GameData change at once, while
// pendingScore_ holds what the label still has to gain, so shownScore_ + pendingScore_ equals
// score_. The difference must be taken before score_ is overwritten.
void TopView::setCurScore(int score) {
    if (score == score_) return;
    pendingScore_ += score - score_;
    score_ = score;
    GameData::getInstance(false)->setCurScore(score);
    if (std::abs(pendingScore_) < 1) return;
    // The step is a tenth of what is pending, rounded up: a gain of 95 gives 10, so nine ticks add
    // 10 and the tenth adds the last 5. A gain during the count recomputes the step from the whole
    // remainder, and the running tick carries on without a second delay.
    scoreStep_ = static_cast<int>(std::ceil(static_cast<float>(pendingScore_) / 10.f));
    if (!isScheduled(schedule_selector(TopView::onScoreTick)))
        schedule(schedule_selector(TopView::onScoreTick), kScoreTick, eng::kRepeatForever, kScoreDelay);
}

void TopView::onScoreTick(float) {
    if (std::abs(scoreStep_) < std::abs(pendingScore_)) {
        shownScore_ += scoreStep_;
        pendingScore_ -= scoreStep_;
    } else {
        shownScore_ += pendingScore_;
        pendingScore_ = 0;
    }
    const float v = static_cast<float>(shownScore_);
    if (targetType() == LEVEL_TARGET_COINS) {
        GameBoard* board = GameHub::get()->getGameBoard();
        // Each flown coin scores one point, so the shown score over the board's coin count is the
        // fill: 3 of 12 gives 25 percent. Without a board or coins the bar stays empty.
        const int coins = board ? board->getSmallGoldAllCnt() : 0;
        if (bar_) bar_->setPercent(coins > 0 ? v * 100.f / static_cast<float>(coins) : 0.f);
    } else {
        // One star a tick at most, in order; a threshold the level does not give earns no star.
        const int* t = starScores_;
        // lastQueuedStar_ chains the stars: the first needs it null, the second needs stars_[0]
        // and the third stars_[1]. starGold_ alone would not stop a star being queued on tick
        // after tick, because it turns true only when the star lands.
        if (t[0] > 0 && v >= t[0] && !starGold_[0] && !lastQueuedStar_)
            queueStar(0);
        else if (t[1] > 0 && v >= t[1] && !starGold_[1] && lastQueuedStar_ == stars_[0] && stars_[0])
            queueStar(1);
        else if (t[2] > 0 && v >= t[2] && !starGold_[2] && lastQueuedStar_ == stars_[1] && stars_[1])
            queueStar(2);
        if (bar_) bar_->setPercent(barPercent(v, t[0], t[1], t[2]));
    }
    if (txtScore_) txtScore_->setString(std::to_string(shownScore_));
    if (pendingScore_ == 0) unschedule(schedule_selector(TopView::onScoreTick));
}

void TopView::queueStar(int index) {
    eng::Sprite* star = stars_[index];
    if (!star) return;
    // The star is queued before the notification goes out, because onFlyStar takes its target from
    // the front of this queue.
    waitFlyStars_.push_back(star);
    lastQueuedStar_ = star;
    postNoti(kGetStarNoti);
    if (intervals_[index]) intervals_[index]->setVisible(true);
}

void TopView::onGetStar(eng::Ref*) {
    if (!barNode_) return;
    CsbNode* anim = CsbNode::create(kStarAnim, false);
    if (!anim) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Vec2 at = barNode_->convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f));
    at.y += 200.f;
    anim->setPosition(at);
    barNode_->addChild(anim, 1);
    Audio::getInstance()->playEffect("audio/e_CollectStar");
    anim->play("get", false, [anim](const std::string& event) {
        if (event == "get")
            eng::NotificationCenter::getInstance()->postNotification("game_top_fly_star", anim);
    });
}

void TopView::onFlyStar(eng::Ref* object) {
    auto* anim = dynamic_cast<CsbNode*>(object);
    if (!anim || waitFlyStars_.empty()) return;
    eng::Sprite* star = waitFlyStars_.front();
    waitFlyStars_.pop_front();
    // MoveTo works in the parent's coordinates, so the node moves under the star's parent before
    // it flies to the star's position.
    changeParentNode(anim, star->getParent(), 1);
    eng::MotionStreak* trail =
        eng::MotionStreak::create(0.3f, 1.f, 80.f, eng::Color3B(255, 180, 30), kStreakPicture);
    if (trail && barNode_) {
        trail->setFastMode(false);
        trail->setOpacity(156);
        trail->setPosition(anim->getPosition());
        barNode_->addChild(trail, 0);
        eng::Node* part = anim->getSubNode("anim46_GetStars/stars1");
        // The trail is a separate node that follows through this callback, its stroke scaled with
        // the animated part: a scale of 0.5 gives 40. The callback holds a raw pointer to the
        // trail, so it is cleared at "finish", before the trail is removed.
        anim->setOnPositionChanged([trail, part](float x, float y) {
            trail->setPosition(x, y);
            trail->setStroke(80.f * (part ? part->getScale() : 1.f));
        });
    }
    const int index = star == stars_[0] ? 0 : star == stars_[1] ? 1 : 2;
    anim->runAction(eng::Sequence::create(eng::MoveTo::create(0.3f, star->getPosition()),
                                          eng::CallFunc::create([this, star, index] {
                                              star->setSpriteFrame(kStarGold);
                                              starGold_[index] = true;
                                          })));
    anim->play("fly", false, [this, anim, star, trail](const std::string& event) {
        if (event == "fly" || event == "finish") star->setVisible(true);
        if (event != "finish") return;
        // Stars leave the queue at take-off, so an empty queue means that none is waiting, not
        // that none is still in flight.
        if (waitFlyStars_.empty()) postNoti("game_fly_star_finish");
        anim->setOnPositionChanged(nullptr);
        // The trail goes too once it has faded, so no node is left behind per star.
        if (trail)
            trail->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::RemoveSelf::create()));
        anim->removeFromParent();
    });
}

void TopView::onCoinCleared(eng::Ref* object) {
    auto* ball = dynamic_cast<eng::Node*>(object);
    if (!ball || !barNode_ || !coinIcon_ || !ball->getParent()) return;
    // The spin is built for the first coin and retained, since an autoreleased action would not
    // last until the next one; each coin runs a clone. The destructor releases it. Twelve frames
    // at 1/60 s make a turn of 0.2 s, and 1000 turns outlast the flight.
    if (!coinAnimate_) {
        eng::Animation* animation = eng::Animation::create();
        char name[64];
        for (int i = 1; i <= 12; ++i) {
            std::snprintf(name, sizeof(name), "res/game/img/coins/coin%02d.png", i);
            animation->addSpriteFrameWithFile(name);
        }
        animation->setDelayPerUnit(1.f / 60.f);
        animation->setRestoreOriginalFrame(true);
        animation->setLoops(1000);
        coinAnimate_ = eng::Animate::create(animation);
        coinAnimate_->retain();
    }
    eng::Sprite* coin = eng::Sprite::create("res/game/img/coins/coin01.png");
    if (!coin) return;
    // The ball and the coin have different parents, so the start point goes through world space
    // into the bar's coordinates.
    const eng::Vec2 s =
        barNode_->convertToNodeSpace(ball->getParent()->convertToWorldSpace(ball->getPosition()));
    const eng::Vec2 t = coinIcon_->getPosition();
    const eng::Vec2 d = t - s;
    const float duration = d.length() / 500.f * 0.5f + 0.1f;
    coin->setPosition(s);
    barNode_->addChild(coin);
    coin->runAction(coinAnimate_->clone());
    eng::BezierConfig path;
    path.endPosition = t;
    // Both control points lie 200 below the start, at half and three quarters of the way across.
    // From (100, 400) to (300, 600) they are (200, 200) and (250, 200), so the path dips before it
    // heads for the icon.
    path.controlPoint_1 = eng::Vec2(t.x - 0.5f * d.x, s.y - 200.f);
    path.controlPoint_2 = eng::Vec2(t.x - 0.25f * d.x, s.y - 200.f);
    coin->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::BezierTo::create(duration, path), eng::ScaleTo::create(duration, kCoinScale)),
        eng::CallFunc::create([this, t] {
            // The point is added on landing, not when the ball clears, so the score moves with the
            // coin's arrival.
            playGoldLightAnim(t);
            GameHub::get()->addScore(1);
        }),
        eng::RemoveSelf::create()));
}

void TopView::playGoldLightAnim(const eng::Vec2& position) {
    // One light at a time: coins that land while it plays get none. The pointer is cleared at
    // "finish" so that a later coin can start a new one.
    if (goldLight_ || !barNode_) return;
    goldLight_ = CsbNode::create(kGoldLight, false);
    if (!goldLight_) return;
    goldLight_->setScale(0.65f);
    goldLight_->setPosition(position);
    barNode_->addChild(goldLight_, 100);
    goldLight_->play(0, false, [this](const std::string& event) {
        if (event != "finish" || !goldLight_) return;
        goldLight_->removeFromParent();
        goldLight_ = nullptr;
    });
}

void TopView::onSaveOneLoong(eng::Ref*) {
    if (GameBoard* board = GameHub::get()->getGameBoard()) board->updateRetain();
}

void TopView::updateRetain(int count) {
    retain_ = count;
    // The maximum is raised before the text is built, so on a coin level a first report of 3 reads
    // "0/3" and a later report of 1 reads "2/3".
    coinsAll_ = std::max(coinsAll_, count);
    if (txtState_) txtState_->setString(goalText(targetType(), count, goalTotal()));
    if (count == 0) onGameTaskFinish();
}

// retain_ starts at 0, so a first report of 0 changes nothing here and does not set off the goal
// animation.
void TopView::setRetainNum(int count) {
    if (count != retain_) updateRetain(count);
}

// The text is rebuilt so that count and total may come in either order: 4 dragons left with no
// total read "0/0", then "0/4" once the total is known.
void TopView::setLoongAllNum(int count) {
    if (count == loongAll_) return;
    loongAll_ = count;
    if (txtState_) txtState_->setString(goalText(targetType(), retain_, goalTotal()));
}

// goalDone_ is set first, so the sound and animation come once even if the count leaves 0 and
// returns. The counter stays visible until the animation's "hide" event.
void TopView::onGameTaskFinish() {
    if (goalDone_) return;
    goalDone_ = true;
    Audio::getInstance()->playEffect("audio/e_GameGoal");
    if (!goalAnim_) return;
    goalAnim_->setVisible(true);
    goalAnim_->play(0, false, [this](const std::string& event) {
        if (event == "hide" && txtState_) txtState_->setVisible(false);
    });
}

// The bar rests at half the window height: with a height of 1280 it slides from 940 to 640. Old
// actions are stopped because a hide still under way would end by making the bar invisible again.
void TopView::show() {
    const float h = eng::Director::getInstance()->getWinSize().height;
    const eng::Vec2 in(0.f, h / 2.f);
    setPosition(0.f, h / 2.f + kSlideHeight);
    stopAllActions();
    setVisible(true);
    runAction(eng::Sequence::create(eng::MoveTo::create(kSlideTime, in),
                                    eng::CallFunc::create([this, in] { setPosition(in); })));
}

void TopView::hide() {
    const float h = eng::Director::getInstance()->getWinSize().height;
    const eng::Vec2 out(0.f, h / 2.f + kSlideHeight);
    setPosition(0.f, h / 2.f);
    stopAllActions();
    runAction(eng::Sequence::create(eng::MoveTo::create(kSlideTime, out), eng::CallFunc::create([this, out] {
                                        setPosition(out);
                                        setVisible(false);
                                    })));
}

// aimShown_ starts false, so a first call with false plays nothing, and repeated calls with one
// value do not restart the animation.
void TopView::showAlpha(bool shown) {
    if (shown == aimShown_) return;
    aimShown_ = shown;
    if (CsbNode* layout = getCsbNode()) layout->play(shown ? "out" : "in", false);
}

void TopView::onBtnClicked(eng::ui::Widget* button) {
    if (!button || button->getTag() != kPauseTag) return;
    if (GameData::getInstance(false)->getIsGameOver()) return;
    GameBoard* board = GameHub::get()->getGameBoard();
    if (board && !board->isDropBallsFinish()) return;  // balls still falling or clearing
    showDialog(PauseDialog::create());
}
