/*
 * Keeps a bubble's picture, tail and laser colour in step with its colour id, and sends a carried
 * dragon to the goal icon. Colour changes go through setBallValue; updateValue turns the id into
 * the look, with the tint table rebuildColorTable has chosen for the colour-blind setting. That
 * setting is read again at the first look and on its notification. Clearing and falling both lead
 * to playSaveLoongAnim, which hands the dragon to the top bar. From there flyLoongToGoal works
 * without the ball and reports progress by notifications.
 */
#include "game/balls/ColorBall.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "game/board/BallKindMgr.h"
#include "game/board/PlayViews.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {
constexpr const char* kFlyLoongCsb = "res/game/ui/Animation/anim50_Loong2_0.csb";
constexpr const char* kDroppedLoongPicture = "res/game/img/bubbles/power08.png";

// Without game data the ordinary pictures are used.
bool colourBlindOn() {
    GameData* data = GameData::getInstance(false);
    return data && data->getColorBlindState();
}

// The list must not be empty: the index is drawn from 0 to size - 1.
int pick(const std::vector<int>& from) {
    return from[static_cast<size_t>(eng::random_int(0, static_cast<int>(from.size()) - 1))];
}
}  // namespace

ColorBall::ColorBall() {
    // Kept once: a board makes its colour balls by the thousand.
    static const eng::InternedString kPicture("res/game/img/bubbles/color01.png");
    imgPath = kPicture;
    canForceColor = true;
    rebuildColorTable();
}

// The id is padded to two digits: colour 3 gives color03.png, or colorblind03.png with the setting
// on.
std::string ColorBall::colorPicture(int colour, bool colourBlind) {
    char name[64];
    std::snprintf(name, sizeof name, "res/game/img/bubbles/%s%02d.png", colourBlind ? "colorblind" : "color",
                  colour);
    return name;
}

eng::Color3B ColorBall::colorTint(int colour, bool colourBlind) {
    if (colourBlind && colour == COLOR_GREEN) return eng::Color3B(70, 195, 150);
    if (colourBlind && colour == COLOR_CYAN) return eng::Color3B(65, 175, 200);
    return ballColorTint(colour);
}

void ColorBall::rebuildColorTable() {
    // Both tables are worked out once: every ball of a board takes one at birth.
    static const auto tables = [] {
        // The first index is the setting (0 ordinary, 1 colour-blind), the second the colour id.
        std::array<std::array<eng::Color3B, kBallColorCount>, 2> t{};
        for (int blind = 0; blind < 2; ++blind)
            for (int i = 0; i < kBallColorCount; ++i) t[blind][i] = colorTint(i, blind == 1);
        return t;
    }();
    // The ball only points into the static tables, so a change of setting copies nothing and the
    // pointer stays valid when other balls switch.
    ballColorTable = &tables[colourBlindOn() ? 1 : 0];
}

void ColorBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
    // The ball's own colour arrives with its first look, 0.01 s on: until then it shows nothing
    // rather than the red of the default picture (a board of red balls for a frame).
    if (ballSprite) ballSprite->setVisible(false);
}

void ColorBall::updateView(float dt) {
    // Shown before the look is applied: an overlay of the first look (a cloud) may hide it again.
    if (ballSprite) ballSprite->setVisible(true);
    BaseBall::updateView(dt);
    // The setting may have changed since the constructor took its table, so table, picture and
    // state animations are refreshed together. The argument is not used.
    onUpdateColorBlindMode(nullptr);
}

void ColorBall::updateValue() {
    BaseBall::updateValue();
    // Id 0 has a tint but no picture: the tail accepts it, while the picture below starts at 1.
    if (ballValue >= 0 && ballValue < kBallColorCount) tailColor = (*ballColorTable)[ballValue];
    // The draw comes before the lines below so that they read the drawn colour. A ball of another
    // kind keeps its 0, which lets a draw ball stay colourless.
    if (ballValue == 0 && gameMode && kindType == KIND_COLOR) drawColour();
    laserColorId = ballValue;
    if (ballValue >= 1 && ballValue < kBallColorCount) applyPicture(colorPicture(ballValue, colourBlindOn()));
    updateLoongStateAnim();
}

void ColorBall::drawColour() {
    std::vector<int> candidates = BallKindMgr::getInstance()->getGameBoardAllColors(true);
    if (candidates.empty()) {
        setBallValue(eng::random_int(1, 5));
        candidates = {1, 2, 3, 4, 5, 6, 7};
    }
    std::vector<int> left;
    for (int c : candidates)
        if (c != ballValue && c != colorState) left.push_back(c);
    // Every colour on the board is this ball's second colour: one of the five common colours
    // other than that keeps the ball a colour of its own.
    if (left.empty())
        for (int c = 1; c <= 5; ++c)
            if (c != colorState) left.push_back(c);
    // The list cannot be empty here: leaving colorState out of 1 to 5 still leaves at least four.
    // With only colour 3 on the board and colorState 3, the draw is from 1, 2, 4 and 5.
    setBallValue(pick(left));
}

void ColorBall::onEnter() {
    BaseBall::onEnter();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->observeAgain(this, callfuncO_selector(ColorBall::onUpdateColorBlindMode),
                     "noti_ball_update_colorblind_mode");
}

void ColorBall::onUpdateColorBlindMode(eng::Ref*) {
    rebuildColorTable();
    updateValue();
    updateColorStateAnim();
    updateLoongStateAnim();
}

void ColorBall::playRandomColorAnim() {
    if (life == 0 || dieState) return;
    std::vector<int> candidates;
    for (int c : BallKindMgr::getInstance()->getGameBoardAllColors(false))
        if (c != ballValue && c != colorState) candidates.push_back(c);
    // With only colours 2 and 4 on offer, a ball of value 2 and colorState 4 has nothing to change
    // to and stays as it is.
    if (candidates.empty()) return;
    const int picked = pick(candidates);
    eng::Sprite* flash = eng::Sprite::createWithSpriteFrameName("res/game/img/whitebub.png");
    if (!flash || !ballSprite) {
        setBallValue(picked);
        return;
    }
    // A white flash covers the ball while it changes colour.
    const eng::Size size = ballSprite->getContentSize();
    flash->setPosition(eng::Vec2(size.width / 2.f, size.height / 2.f));
    flash->setOpacity(0);
    ballSprite->addChild(flash, 3000);
    eng::WeakRef<ColorBall> self(this);
    // The colour changes at 0.2 s, when the white is at its fullest; the flash holds for 0.1 s,
    // fades for 0.2 s and removes itself, 0.5 s in all. The weak reference skips the change if the
    // ball is gone by then.
    flash->runAction(eng::Sequence::create(eng::FadeIn::create(0.2f), eng::CallFunc::create([self, picked]() {
                                               if (ColorBall* ball = self) ball->setBallValue(picked);
                                           }),
                                           eng::DelayTime::create(0.1f), eng::FadeOut::create(0.2f),
                                           eng::RemoveSelf::create()));
}

void ColorBall::forceToColorBall(int colour) {
    BaseBall::forceToColorBall(colour);
    setBallValue(colour);
}

void ColorBall::onBallDestroy() {
    if (sameColorOprate) eng::NotificationCenter::getInstance()->postNotification("draw_to_color_ball", this);
    // playSaveLoongAnim zeroes loongState, so a dragon already freed by a fall is not freed again
    // here.
    if (loongState) playSaveLoongAnim();
}

void ColorBall::playDropBallAnim() {
    if (loongState) {
        playSaveLoongAnim();
        setLoongState(0);
        // The black ballColor belongs to the replacement picture: if its frame is missing, both
        // stay as they were.
        if (auto* frame = get_sprite_frame("%s", kDroppedLoongPicture)) {
            ballColor = eng::Color3B(0, 0, 0);
            if (ballSprite) ballSprite->setSpriteFrame(frame);
        }
    }
    BaseBall::playDropBallAnim();
}

void ColorBall::onMapPositionFinish(eng::Ref* object) {
    if (!dieState) BaseBall::onMapPositionFinish(object);
}

void ColorBall::playSaveLoongAnim() {
    // The daily tasks count the saved dragon.
    eng::NotificationCenter::getInstance()->postNotification("game_loong_saved");
    // The count and this reset come before the early returns, so the dragon is saved once even
    // with no top bar to fly over.
    setLoongState(0);
    BoardTopBar* top = PlayViews::get()->getTopView();
    if (!top) return;
    CsbNode* dragon = CsbNode::create(kFlyLoongCsb, true);
    if (!dragon) return;
    // The dragon starts as the ball's child, which gives changeParentNode a place to carry it over
    // from.
    addChild(dragon);
    changeParentNode(dragon, top, getLocalZOrder());
    const bool blind = colourBlindOn() && (ballValue == COLOR_GREEN || ballValue == COLOR_CYAN);
    char name[64];
    // Only green and cyan get the "c" suffix, and only with the setting on; other colours keep the
    // plain name, such as long_b_0.png for id 0.
    std::snprintf(name, sizeof name, "res/game/img/long/long_b_%d%s.png", ballValue, blind ? "c" : "");
    if (auto* picture = dynamic_cast<eng::Sprite*>(dragon->getSubNode("n/long/long"))) {
        if (auto* frame = get_sprite_frame("%s", name)) picture->setSpriteFrame(frame);
    }
    // The flight is owned by the top bar from here on: it must not depend on this ball, which
    // may be gone long before the dragon arrives.
    const eng::Color3B trail =
        (*ballColorTable)[(ballValue >= 0 && ballValue < kBallColorCount) ? ballValue : 0];
    eng::WeakRef<CsbNode> weak(dragon);
    // The trail colour is captured by value, so nothing of the ball is read when "show" ends.
    dragon->play("show", false, [weak, trail](const std::string& event) {
        if (event != "show") return;
        if (CsbNode* d = weak) flyLoongToGoal(d, trail);
    });
    Audio::getInstance()->playEffect("audio/p_Dragon");
}

void ColorBall::playFlyeLoongAnim(CsbNode* dragon) {
    flyLoongToGoal(dragon,
                   (*ballColorTable)[(ballValue >= 0 && ballValue < kBallColorCount) ? ballValue : 0]);
}

void ColorBall::flyLoongToGoal(CsbNode* dragon, const eng::Color3B& trailColour) {
    BoardTopBar* top = PlayViews::get()->getTopView();
    eng::Node* icon = top ? top->getTaskIcon() : nullptr;
    eng::Node* parent = dragon ? dragon->getParent() : nullptr;
    if (!dragon || !icon || !parent || !icon->getParent()) {
        // Without a goal icon the dragon is already counted: it is only taken away.
        eng::NotificationCenter::getInstance()->postNotification("game_save_one_loong");
        // Two posts match a full flight, which sends one at "dst" and one at "finish".
        eng::NotificationCenter::getInstance()->postNotification("game_save_one_loong");
        if (dragon) dragon->removeFromParent();
        return;
    }
    const eng::Vec2 s = dragon->getPosition();
    // The icon's place is brought into the space of the dragon's parent, because the move is run
    // in those coordinates.
    const eng::Vec2 e =
        parent->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    const float dx = e.x - s.x;
    eng::BezierConfig path;
    // Both control points lie 200 below the start, so the dragon dips before it rises. From (100,
    // 500) to (400, 900), dx is 300 and the points are (250, 300) and (325, 300).
    path.controlPoint_1 = eng::Vec2(e.x - 0.5f * dx, s.y - 200.f);
    path.controlPoint_2 = eng::Vec2(e.x - 0.25f * dx, s.y - 200.f);
    path.endPosition = e;
    // The time grows with the straight distance: 500 units take 0.6 s, and even a tiny hop takes
    // 0.1 s.
    const float t = s.distance(e) / 500.f * 0.5f + 0.1f;

    eng::MotionStreak* streak =
        eng::MotionStreak::create(0.3f, 1.f, 66.f, trailColour, "res/game/img/streak.png");
    eng::WeakRef<eng::MotionStreak> weakStreak(streak);
    if (streak) {
        streak->setOpacity(156);
        top->addChild(streak);
        // Placed at once, so that the trail begins at the dragon and not at the top bar's origin.
        streak->setPosition(top->convertToNodeSpace(parent->convertToWorldSpace(s)));
    }
    eng::WeakRef<CsbNode> weak(dragon);
    dragon->schedule(
        [weak, weakStreak, parent, top](float) {
            CsbNode* d = weak;
            eng::MotionStreak* m = weakStreak;
            if (!d || !m) return;
            m->setPosition(top->convertToNodeSpace(parent->convertToWorldSpace(d->getPosition())));
            // The stroke narrows with the dragon, down to 33 at the final scale of 0.5.
            m->setStroke(66.f * d->getScale());
        },
        0.f, "ColorBall::loongTrail");
    dragon->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::BezierTo::create(t, path), eng::ScaleTo::create(t, 0.5f)),
        eng::CallFunc::create([weak, weakStreak]() {
            CsbNode* d = weak;
            if (!d) return;
            // The trail stops following before the scale returns to 1, or its stroke would jump
            // back to full width.
            d->unschedule("ColorBall::loongTrail");
            d->setScale(1.f);
            Audio::getInstance()->playEffect("audio/e_CollectDragon");
            d->play("fly", false, [weak, weakStreak](const std::string& event) {
                if (event == "dst") {
                    eng::NotificationCenter::getInstance()->postNotification("game_save_one_loong");
                } else if (event == "finish") {
                    eng::NotificationCenter::getInstance()->postNotification("game_save_one_loong");
                    // The streak is the top bar's child, so removing the dragon alone would leave
                    // it behind.
                    if (eng::MotionStreak* m = weakStreak) m->removeFromParent();
                    if (CsbNode* gone = weak) gone->removeFromParent();
                }
            });
        })));
}
