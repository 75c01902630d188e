/*
 * Turns a cell's state into a half-colour picture on that cell's sprite, or hides the sprite when
 * there is nothing to show.
 */
#include "game/board/ColorStateRootUI.h"

#include "data/GameData.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "game/balls/BaseBall.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/BaseView.h"

ColorStateRootUI* ColorStateRootUI::create() {
    return eng::createAutoreleased<ColorStateRootUI>();
}

ColorStateRootUI::~ColorStateRootUI() {
    UtilsDelegate::getInstance()->crashlyticsLog("~ColorStateRootUI");
}

void ColorStateRootUI::playStateAnim(StateInfo* info, std::function<void()>) {
    auto* sprite = dynamic_cast<eng::Sprite*>(info->node);
    if (!sprite) return;
    GameData* data = GameData::getInstance(false);
    // With no game data at hand the colour-blind flag counts as off.
    const std::string name = halfColorPicture(info->state, data && data->getColorBlindState());
    // State 0 skips the lookup, so the sprite is hidden but keeps its last frame.
    eng::SpriteFrame* frame = info->state ? get_sprite_frame("%s", name.c_str()) : nullptr;
    if (frame) sprite->setSpriteFrame(frame);
    sprite->setVisible(frame != nullptr);
}
