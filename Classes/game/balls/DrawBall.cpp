/*
 * Waits for a colour ball's notification and turns into a ball of that colour.
 * onConvertToColorBall filters the sender by kind and cell, then changeToColorBall takes a life
 * step and, if the ball survives, plays a wipe. The kind stays KIND_DRAW until the wipe's "change"
 * event, when forceToColorBall swaps the layout for a plain sprite. After that the inherited
 * colour code does the rest.
 */
#include "game/balls/DrawBall.h"

#include "data/GameData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"
#include "utils/Global_Func.h"

namespace {
constexpr const char* kConvertNoti = "ball_convert_to_color_ball";
constexpr const char* kDiscolourStencil = "res/game/ui/Animation/ball/anim75_Discolour.csb";

// A missing frame gives an empty sprite, which can still be added and given a picture later.
eng::Sprite* colourSprite(int colour) {
    GameData* data = GameData::getInstance(false);
    eng::SpriteFrame* frame =
        get_sprite_frame("%s", ColorBall::colorPicture(colour, data && data->getColorBlindState()).c_str());
    eng::Sprite* sprite = frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create();
    if (sprite && data && data->is480p()) sprite->setScale(BaseBall::kLowResScale);
    return sprite;
}
}  // namespace

DrawBall::DrawBall() {
    imgPath = "";
    csbPath = "res/game/ui/Animation/ball/anim60_Discolour.csb";
    clearAnimType = 1;
    dieOprate = false;
    canForceColor = true;
}

void DrawBall::onEnter() {
    ColorBall::onEnter();
    if (!gameMode) return;
    auto* nc = eng::NotificationCenter::getInstance();
    nc->observeAgain(this, callfuncO_selector(DrawBall::onConvertToColorBall), kConvertNoti);
}

// Odd rows sit half a column to the right. From row 4, column 5, the cells in rows 3 and 5 are
// columns 4 and 5; from row 5, column 5, those in rows 4 and 6 are columns 5 and 6.
bool DrawBall::isNeighbourCell(const _Pos& cell) const {
    if (cell.row == pos.row) return cell.col == pos.col - 1 || cell.col == pos.col + 1;
    if (cell.row != pos.row - 1 && cell.row != pos.row + 1) return false;
    const int shift = pos.row % 2;
    return cell.col == pos.col + shift - 1 || cell.col == pos.col + shift;
}

void DrawBall::onConvertToColorBall(eng::Ref* object) {
    auto* other = dynamic_cast<BaseBall*>(object);
    if (!other || other == this || defState == 1) return;
    // Only a colour ball gives its colour; a draw ball beside a cleared bomb or stone waits on.
    if (other->getKindType() != KIND_COLOR || !isNeighbourCell(other->getPos())) return;
    changeToColorBall(other);
}

void DrawBall::changeToColorBall(BaseBall* other) {
    if (!gameMode || !other || kindType == KIND_COLOR || other->getKindType() != KIND_COLOR) return;
    clearAnimType = 0;
    // Unsubscribed before the wipe starts, or a second colour ball cleared beside it would start
    // another conversion.
    eng::NotificationCenter::getInstance()->removeObserver(this, kConvertNoti);
    updateLife();
    // A ball that updateLife leaves dying is only hidden; it takes no colour.
    if (dieState) {
        if (csbRoot) csbRoot->setVisible(false);
        if (ballSprite) ballSprite->setVisible(false);
        return;
    }
    // A clear colour of 1 or more wins over the value: clear colour 0 and value 3 give 3.
    const int colour = other->getClearColor() >= 1 ? other->getClearColor() : other->getBallValue();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->postNotification("game_add_clear_ball");
    // This balances the add above. It captures nothing of the ball, so it does not depend on the
    // ball still being there.
    delay_func([]() { eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball"); },
               0.8f);

    // The new colour is wiped in through the discolour stencil.
    CsbNode* stencil = CsbNode::create(kDiscolourStencil, true);
    eng::ClippingNode* clip = stencil ? eng::ClippingNode::create(stencil) : nullptr;
    if (!clip) {
        forceToColorBall(colour);
        // Only the last two decimal digits of life are kept: 203 becomes 3.
        life = life % 100;
        nc->postNotification("game_change_ball", this);
        return;
    }
    clip->setAlphaThreshold(0.005f);
    if (eng::Sprite* content = colourSprite(colour)) clip->addChild(content);
    addChild(clip, 10);
    changeNode = clip;
    stencil->play(0, false, [this, colour](const std::string& event) {
        if (event != "change") return;
        // If the ball was forced to a colour while the wipe played, that colour stands and only
        // the clip is dropped.
        if (kindType == KIND_DRAW) {
            forceToColorBall(colour);
            life = life % 100;
            eng::NotificationCenter::getInstance()->postNotification("game_change_ball", this);
        }
        if (changeNode) {
            // The stencil's own callback is running: let the clip go once this frame is over.
            eng::Node* gone = changeNode;
            changeNode = nullptr;
            gone->setVisible(false);
            scheduleOnce([gone](float) { gone->removeFromParent(); }, 0.f, "DrawBall::dropClip");
        }
    });
}

void DrawBall::forceToColorBall(int colour) {
    setKindType(KIND_COLOR);
    dieOprate = true;
    // Needed for callers that force a colour directly, without passing through changeToColorBall.
    eng::NotificationCenter::getInstance()->removeObserver(this, kConvertNoti);
    clearState = false;
    if (csbRoot) {
        csbRoot->removeFromParent();
        csbRoot = nullptr;
    }
    if (!ballSprite) {
        // The sprite must exist before setBallValue, so that the new picture has somewhere to go.
        ballSprite = colourSprite(ballValue);
        if (ballSprite) addChild(ballSprite);
    }
    setBallValue(colour);
    clearAnimType = 0;
}
