/*
 * Shows and hides the pictures that sit on top of a ball for its states. Each update reads one
 * state field of the ball, makes the matching node if it is missing, or takes it away when the
 * state is zero. The nodes are held by weak references in a lazily made struct, so a reference
 * reads as null once its node is gone. Removal goes through one shared routine for the animated
 * overlays, which keeps the turn waiting briefly through the clear-ball notifications. With a
 * current board, clouds and knots are passed to its layers by cell instead.
 */
#include "game/balls/BallOverlays.h"

#include <cstdio>

#include "data/GameData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "game/balls/BaseBall.h"
#include "game/board/CloudStateRootUI.h"
#include "game/board/GameBoard.h"
#include "game/board/KnotStateRootUI.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {
constexpr const char* kLoongCsb = "res/game/ui/Animation/anim49_Loong1.csb";
constexpr const char* kDefCsb = "res/game/ui/Animation/anim66_State05.csb";
constexpr const char* kRandCsb = "res/game/ui/Animation/ball/state/anim69_Random.csb";
constexpr const char* kIceCsb = "res/game/ui/Animation/ball/state/anim56_IceHalfBlast.csb";
constexpr const char* kCloudCsb = "res/game/ui/Animation/ball/state/anim61_Cloud.csb";
constexpr const char* kRopeCsb = "res/game/ui/Animation/anim83_Rope.csb";

bool colourBlind() {
    GameData* data = GameData::getInstance(false);
    return data && data->getColorBlindState();
}

GameBoard* currentBoard() {
    return GameHub::get()->getGameBoard();
}

// A node that is missing or is no sprite, or a frame that is not found, leaves the picture as it
// was.
void setFrame(eng::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite) return;
    if (auto* frame = get_sprite_frame("%s", name.c_str())) sprite->setSpriteFrame(frame);
}
}  // namespace

BallOverlays::BallOverlays(BaseBall& ball) : ball_(ball) {}

BallOverlays::~BallOverlays() = default;

BallOverlays::Nodes& BallOverlays::nodes() {
    if (!nodes_) nodes_ = std::make_unique<Nodes>();
    return *nodes_;
}

// The caller stores the result in its slot; null means the clip could not be made. Outside game
// mode a dimmed overlay gets opacity 150 of 255, and cascading is switched on so that the clip's
// children fade with it.
CsbNode* BallOverlays::make(const char* path, int z, bool dimOutsideLevel) {
    CsbNode* node = CsbNode::create(path, true);
    if (!node) return nullptr;
    if (dimOutsideLevel && !ball_.gameMode) {
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(150);
    }
    ball_.addChild(node, z);
    return node;
}

// A ball of another kind loses the state at once. For a colour ball the dragon replaces the ball's
// sprite, which is hidden while the dragon shows and made visible again when it goes; the
// half-colour picture, a child of that sprite, is hidden with it.
void BallOverlays::updateLoong() {
    if (ball_.kindType != BaseBall::KIND_COLOR) {
        ball_.loongState = 0;
        return;
    }
    if (ball_.loongState) {
        Nodes& slots = nodes();
        if (!slots.loongNode) {
            slots.loongNode = make(kLoongCsb, 2002, false);
            if (CsbNode* n = slots.loongNode) n->setName("loong_state_node");
        }
        if (ball_.ballSprite) ball_.ballSprite->setVisible(false);
        CsbNode* node = slots.loongNode;
        if (!node) return;
        // Green and cyan dragons have their own colour-blind pictures.
        const int value = ball_.ballValue;
        // Value 4 (green) with colour-blind mode on gives "bub_di4c.png"; red gives "bub_di1.png"
        // in either mode.
        const bool blind = colourBlind() && (value == COLOR_GREEN || value == COLOR_CYAN);
        const char* suffix = blind ? "c" : "";
        char name[64];
        std::snprintf(name, sizeof name, "res/game/img/long/bub_di%d%s.png", value, suffix);
        setFrame(node->getSubNode("root/bub_di/bub_di"), name);
        std::snprintf(name, sizeof name, "res/game/img/long/long%d%s.png", value, suffix);
        setFrame(node->getSubNode("root/long/long"), name);
        std::snprintf(name, sizeof name, "res/game/img/long/long%d%s_eye.png", value, suffix);
        setFrame(node->getSubNode("root/long_eye/long_eye"), name);
        std::snprintf(name, sizeof name, "res/game/img/long/bub_ol%d%s.png", value, suffix);
        setFrame(node->getSubNode("root/bub_ol/bub_ol"), name);
        node->play("init", true);
    } else if (loong()) {
        remove(nodes_->loongNode, true);
        ball_.loongState = 0;
        if (ball_.ballSprite) ball_.ballSprite->setVisible(true);
    }
}

// Playing the timeline again on the existing node is how a shield changes between closed and open;
// the node is dropped only at state 0.
void BallOverlays::updateDef() {
    if (ball_.defState == 0) {
        if (def()) remove(nodes_->defNode, true);
        return;
    }
    Nodes& slots = nodes();
    if (!slots.defNode) slots.defNode = make(kDefCsb, 2004, true);
    CsbNode* node = slots.defNode;
    if (!node) return;
    if (ball_.defState == 2)
        node->play("state2", false);
    else if (ball_.defState == 1)
        node->play("state1", false);
}

void BallOverlays::updateRand() {
    if (ball_.kindType != BaseBall::KIND_COLOR) {
        ball_.randState = 0;
        return;
    }
    if (ball_.randState) {
        Nodes& slots = nodes();
        if (!slots.randNode) slots.randNode = make(kRandCsb, 2003, false);
        if (CsbNode* node = slots.randNode) node->play("init", true);
    } else if (rand()) {
        remove(nodes_->randNode, true);
    }
}

void BallOverlays::updateIce() {
    if (ball_.iceState) {
        Nodes& slots = nodes();
        if (!slots.iceNode) slots.iceNode = make(kIceCsb, 2005, false);
        // The clip rests on its first frame while the ice holds; its "state0" timeline, if
        // present, plays on removal.
        if (CsbNode* node = slots.iceNode) node->gotoFrame(0);
    } else if (ice()) {
        remove(nodes_->iceNode, true);
        Audio::getInstance()->playEffect("audio/p_IceBlast");
    }
}

// The board's layer finds the cloud by the ball's cell, so `pos` must be right before this runs.
// The early return means no cloud of the ball's own is made while a board exists.
void BallOverlays::updateCloud() {
    if (GameBoard* board = currentBoard()) {
        if (BaseStateRootUI* layer = board->getCloudStateRootUI())
            layer->setState(ball_.pos.row, ball_.pos.col, ball_.cloudState, nullptr);
        return;
    }
    if (ball_.cloudState) {
        Nodes& slots = nodes();
        if (!slots.cloudNode) slots.cloudNode = make(kCloudCsb, 2006, true);
    } else if (CsbNode* node = cloud()) {
        // A dying ball drops its cloud at once, without the animation or the clear-ball bracket
        // that remove() would add.
        if (ball_.dieState) {
            node->removeFromParent();
            nodes_->cloudNode = nullptr;
        } else {
            remove(nodes_->cloudNode, true);
        }
    }
}

void BallOverlays::updateColor() {
    if (ball_.kindType != BaseBall::KIND_COLOR) {
        ball_.colorState = 0;
        return;
    }
    // Two equal halves are just a plain ball. The setter clears the state, the kind word and, by
    // calling back into this method with 0, the half picture.
    if (ball_.colorState != 0 && ball_.colorState == ball_.ballValue) {
        ball_.setColorState(0);
        return;
    }
    eng::Sprite* look = ball_.ballSprite;
    if (!look) return;
    if (ball_.colorState) {
        auto* frame = get_sprite_frame("%s", halfColorPicture(ball_.colorState, colourBlind()).c_str());
        if (!frame) return;
        Nodes& slots = nodes();
        if (eng::Sprite* half = slots.colorNode) {
            half->setSpriteFrame(frame);
        } else {
            half = eng::Sprite::createWithSpriteFrame(frame);
            if (!half) return;
            // Anchored at its corner, the half lines up with the sprite's own lower-left corner;
            // as the sprite's child it also follows its scale and visibility.
            half->setAnchorPoint(eng::Vec2(0.f, 0.f));
            look->addChild(half, 2001);
            slots.colorNode = half;
        }
    } else if (eng::Sprite* half = colour()) {
        half->removeFromParent();
        nodes_->colorNode = nullptr;
    }
}

void BallOverlays::updateKnot() {
    if (GameBoard* board = currentBoard()) {
        if (BaseStateRootUI* layer = board->getKnotStateRootUI())
            layer->setState(ball_.pos.row, ball_.pos.col, ball_.knotState, nullptr);
        return;
    }
    if (ball_.knotState) {
        Nodes& slots = nodes();
        // The rope hangs on the ball's parent, so it can be made only once the ball has one. Its
        // order is 70000 plus the cell's index: row 2, column 3 gives 70025.
        if (!slots.knotNode && ball_.getParent()) {
            if (CsbNode* node = CsbNode::create(kRopeCsb, true)) {
                node->setPosition(ball_.getPosition());
                ball_.getParent()->addChild(node, 70000 + ball_.pos.row * 11 + ball_.pos.col);
                slots.knotNode = node;
            }
        }
        slots.knotFinishCallback = nullptr;
        eng::NotificationCenter::getInstance()->observeAgain(
            &ball_, callfuncO_selector(BaseBall::onRemoveKnotFinish), "ball_rm_knot");
    } else if (rope()) {
        remove(nodes_->knotNode, true);
    }
}

// Ropes of several balls post the same notification, so the object is compared with this ball
// first. The callback is moved out and its slot emptied before the call, so it runs once and may
// set a new one.
void BallOverlays::onRemoveKnotFinish(eng::Ref* object) {
    if (object != &ball_ || !nodes_ || !nodes_->knotFinishCallback) return;
    std::function<void()> call = std::move(nodes_->knotFinishCallback);
    nodes_->knotFinishCallback = nullptr;
    call();
}

void BallOverlays::dropRope() {
    if (CsbNode* node = rope()) {
        node->removeFromParent();
        nodes_->knotNode = nullptr;
    }
}

// `slot` may refer to a field of the nodes struct, so the node is copied out before the slot is
// emptied. Emptying it at once lets a new overlay be made while the old one still plays its exit.
void BallOverlays::remove(eng::WeakRef<CsbNode>& slot, bool animated) {
    CsbNode* n = slot;
    if (!n) return;
    const bool rope = nodes_ && &slot == &nodes_->knotNode;
    slot = nullptr;
    if (animated && n->existAnim("state0")) {
        // The turn waits a moment for the overlay to go.
        eng::NotificationCenter::getInstance()->postNotification("game_add_clear_ball", &ball_);
        // The closing notification goes out even if the ball has died by then, with a null object,
        // so that the count opened above is always balanced.
        eng::WeakRef<BaseBall> self(&ball_);
        delay_func(
            [self]() {
                eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball", self.get());
            },
            0.25f);
        eng::WeakRef<CsbNode> weakNode(n);
        n->play("state0", false, [self, weakNode, rope](const std::string& event) {
            BaseBall* ball = self;
            // A rope reports "drop" when it lets go, before its clip ends; other overlays instead
            // let the ball recompute its drawing order at the finish.
            if (event == "drop") {
                if (rope && ball)
                    eng::NotificationCenter::getInstance()->postNotification("ball_rm_knot", ball);
            } else if (event == "finish" || event == "rm_finish") {
                if (!rope && ball) ball->updateBallLocalZOrder();
                if (CsbNode* gone = weakNode) gone->removeFromParent();
            }
        });
        return;
    }
    n->removeFromParent();
    ball_.updateBallLocalZOrder();
}
