/*
 * Plays one-shot clear effects and recycles their nodes. The ball and cell forms of playClearAnim
 * work out a point and end in the point form, which takes a node from the type's pool, places it
 * and plays it, then reacts to the events named in its layout. The "finish" event pools the node
 * and reports to the caller. Rotation and tint are not arguments but state of the layer, so they
 * must be set before the call and stay in force for later effects.
 */
#include "game/board/GameAnimUI.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/scene/Sprite.h"
#include "game/balls/BaseBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/GameBoard.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"

// The index is the effect type, so the order must not change; the constants below point to entries
// 3, 10 and 11.
const char* const GameAnimUI::kAnimPaths[12] = {
    "res/game/ui/Animation/ball/anim27_BallEliminate.csb",
    "res/game/ui/Animation/ball/anim59_AirBallBlast_0.csb",
    "res/game/ui/Animation/anim84_RangeLight_0.csb",
    "res/game/ui/Animation/ball/anim67_EnergyBlast.csb",
    "res/game/ui/Animation/ball/anim101_PropBlast.csb",
    "res/game/ui/Animation/ball/anim102_PropSameColor.csb",
    "res/game/ui/Animation/ball/anim104_PropLaser.csb",
    "res/game/ui/Animation/ball/anim109_PropLightBlast.csb",
    "res/game/ui/Animation/ball/anim112_PropSameColor_2.csb",
    "res/game/ui/Animation/ball/anim126_Arrowlaser.csb",
    "res/game/ui/Animation/ball/anim128_CoinEliminate.csb",
    "res/game/ui/Animation/ball/anim129_StarsCoinBlast.csb",
};

namespace {
constexpr int kSmallGoldType = 10;
constexpr int kBigGoldType = 11;
constexpr int kEnergyType = 3;

// Puts the effect's "whitemask" flash at the centre of the screen, whatever the effect's place.
void centreWhiteMask(CsbNode* node) {
    eng::Node* mask = node->getCsbNode() ? node->getCsbNode()->getChildByName("whitemask") : nullptr;
    if (!mask || !mask->getParent()) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    mask->setPosition(mask->getParent()->convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
}
}  // namespace

GameAnimUI* GameAnimUI::create() {
    return eng::createAutoreleased<GameAnimUI>();
}

bool GameAnimUI::init() {
    if (!Node::init()) return false;
    for (int i = 0; i < kTypeCount; ++i) {
        // Only room for 200 pointers is set aside here; nodes are built when first asked for.
        animPools_[i].reserve(kReserved);
        // Types 12 to 19 have no file, and getAnimNodeByType() returns null for them.
        animPaths_[i] = i < 12 ? kAnimPaths[i] : "";
    }
    return true;
}

size_t GameAnimUI::getPoolSize(int type) const {
    return (type >= 0 && type < kTypeCount) ? animPools_[type].size() : 0;
}

CsbNode* GameAnimUI::getAnimNodeByType(const int& type) {
    if (type < 0 || type >= kTypeCount || animPaths_[type].empty()) return nullptr;
    CsbNode* node = nullptr;
    auto& pool = animPools_[type];
    if (!pool.empty()) {
        node = pool.back();
        pool.pop_back();
    } else {
        node = CsbNode::create(animPaths_[type], false);
        if (!node) return nullptr;
        addChild(node);
    }
    // A pooled node still has the turn and scale of its last use, so both are set each time.
    node->setRotation(clearRotation_);
    node->setScale(1.f);
    node->setVisible(true);
    return node;
}

void GameAnimUI::recoveryAnimNodeByType(CsbNode* node, const int& type) {
    if (!node || type < 0 || type >= kTypeCount) return;
    node->stop();
    // Without this the old callback, with the old caller's done, would stay on the idle node.
    node->setCsbEventCallback(nullptr);
    node->setVisible(false);
    animPools_[type].push_back(node);
}

eng::Vec2 GameAnimUI::getDstPosition(int row, int col) {
    return board::cellCentre(row, col);
}

void GameAnimUI::playClearAnim(const eng::Vec2& point, int type, std::function<void(bool)> done) {
    CsbNode* node = getAnimNodeByType(type);
    if (!node) {
        if (done) done(false);
        return;
    }
    if (type == 0) {
        eng::Node* root = node->getCsbNode();
        // Only type 0 is tinted, with the colour last given to setClearColor().
        if (eng::Node* tint = root ? root->getChildByName("bubeffect") : nullptr) tint->setColor(clearColor_);
    }
    node->setPosition(point);
    // Comes after setPosition(), because the mask's place is worked out from where the effect
    // stands.
    if (type == kEnergyType) centreWhiteMask(node);
    eng::WeakRef<CsbNode> weak(node);
    node->play(0, false, [this, weak, type, done](const std::string& event) {
        CsbNode* self = weak;
        if (!self) return;
        // The event names have to match those in the layout letter for letter. The first one
        // starts a sound and the rays, and the second cuts that sound off and plays the closing
        // one.
        if (type == kBigGoldType && event == "cion1") {
            coinSoundId_ = Audio::getInstance()->playEffect("audio/p_StarCoin1");
            playBigGoldLightAnim(self);
        } else if (type == kBigGoldType && event == "cion2") {
            // -1 means that no first coin sound is being tracked.
            if (coinSoundId_ != -1) {
                Audio::getInstance()->stopEffect(coinSoundId_);
                coinSoundId_ = -1;
            }
            Audio::getInstance()->playEffect("audio/p_StarCoin2");
        } else if (event == "finish") {
            // Posted while the node is still shown at its place; the next call hides it.
            if (type == kSmallGoldType)
                eng::NotificationCenter::getInstance()->postNotification("noti_game_smallgoldball_clear",
                                                                         self);
            // The node is already hidden and back in its pool when the caller hears of the end.
            recoveryAnimNodeByType(self, type);
            if (done) done(true);
        }
    });
}

void GameAnimUI::playClearAnim(BaseBall* ball, int type, std::function<void(bool)> done) {
    if (!ball) return;
    // The rotation stays set, so a later effect played at a point or cell turns the same way until
    // it is changed.
    clearRotation_ = ball->getBallRotate();
    eng::Vec2 at = ball->getPosition();
    // The ball may hang under another parent, so its place goes through world coordinates into
    // this layer's.
    if (eng::Node* parent = ball->getParent()) at = convertToNodeSpace(parent->convertToWorldSpace(at));
    playClearAnim(at, type, std::move(done));
}

void GameAnimUI::playClearAnim(int row, int col, int type, std::function<void(bool)> done) {
    if (!board::inGrid(row, col)) {
        if (done) done(false);
        return;
    }
    playClearAnim(getDstPosition(row, col), type, std::move(done));
}

void GameAnimUI::playBigGoldLightAnim(CsbNode* node) {
    if (!node) return;
    eng::Node* coin = node->getSubNode("coin");
    if (!coin) return;
    if (eng::Node* con = coin->getChildByName("con")) {
        // The handler gets the distance from this starting point, not the step since the last
        // move. With a start at x 10, a coin at 12.9 reports 12 - 10 = 2.
        const eng::Vec2 origin = con->getPosition();
        con->setOnPositionChanged([origin](float x, float y) {
            // The board is looked up at every move, so a move with no board in play does nothing.
            GameBoard* board = GameHub::get()->getGameBoard();
            if (board && board->bigGoldOffsetHandler)
                board->bigGoldOffsetHandler(eng::Vec2(std::trunc(x) - origin.x, std::trunc(y) - origin.y));
        });
    }
    auto* light = dynamic_cast<eng::Sprite*>(coin->getChildByName("light"));
    if (!light || !light->getSpriteFrame()) return;
    // The first ray points somewhere from 0 to 45 degrees, and each later one is turned 90 to 270
    // degrees further, so rays that follow each other do not lie side by side.
    float rotation = eng::random_real(0.f, 45.f);
    for (int i = 0; i < 16; ++i) {
        eng::Sprite* ray = eng::Sprite::createWithSpriteFrame(light->getSpriteFrame());
        if (!ray) break;
        const float sx = eng::random_real(2.f, 3.f);
        ray->setScaleX(sx);
        // Each ray starts as a hairline and grows to 8 times its height. Its anchor is the middle
        // of its bottom edge, so it shoots outward from the centre point.
        ray->setScaleY(0.01f);
        ray->setOpacity(0);
        ray->setRotation(rotation);
        ray->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        ray->setPosition(eng::Vec2(82.5f, 75.f));
        // Additive blending makes the rays brighten where they cross.
        ray->setBlendFunc(eng::BlendFunc{eng::blend::ONE, eng::blend::ONE});
        coin->addChild(ray, -1);
        ray->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.05f * static_cast<float>(i)),
            eng::Spawn::create(eng::FadeIn::create(0.083f), eng::ScaleTo::create(0.083f, sx, 8.f))));
        rotation += 90.f + eng::random_real(0.f, 180.f);
    }
}
