/*
 * Finds layout nodes by path, parses typed counts, gives colourless balls their blank picture and
 * shows the editor's one-button message box. The functions share no state; the message box is
 * known by its name in the running scene, so a second message replaces the first.
 */
#include "editor/EditorUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "editor/ConfirmView.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "game/balls/BaseBall.h"
#include "utils/Global_Func.h"

namespace editor {

eng::Node* findNode(eng::Node* from, const std::string& path) {
    eng::Node* node = from;
    for (const std::string& name : split(path, "/")) {
        // The walk stops at the first missing name, so a broken path gives null and not the last
        // node found.
        if (!node) break;
        auto* scroll = dynamic_cast<eng::ui::ScrollView*>(node);
        node = scroll ? scroll->getChildByName(name) : node->getChildByName(name);
    }
    return node;
}

bool parsePositive(const std::string& text, long& out) {
    const char* s = text.c_str();
    while (*s == ' ') ++s;
    // strtol would also take a sign, so "+5" and "-3" are turned away here.
    if (*s < '0' || *s > '9') return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it; an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    while (end && *end == ' ') ++end;
    if (errno == ERANGE || !end || *end != '\0' || v < 1) return false;
    out = v;
    return true;
}

void showBlankColour(BaseBall* ball) {
    if (!ball || ball->getKindType() != BaseBall::KIND_COLOR || ball->getBallValue() != 0) return;
    eng::Sprite* sprite = ball->getBallSprite();
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(kBlankColourFrame);
    if (sprite && frame) sprite->setSpriteFrame(frame);
}

void showMessageBox(const std::string& text, const std::string& title) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (eng::Node* old = scene->getChildByName(kMessageBoxName)) old->removeFromParent();
    ConfirmView* box = ConfirmView::create();
    if (!box) return;
    box->setConfirmTitle(title);
    box->setConfirmContent(text);
    box->setSingleButton(true);
    box->setName(kMessageBoxName);
    scene->addChild(box, ConfirmView::kZOrder);
}

}  // namespace editor
