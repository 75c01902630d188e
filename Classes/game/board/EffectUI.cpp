/*
 * Lends out layout effects and takes them back: createAnimCsb reuses an idle node of the same path
 * or builds one, the caller plays it, and recycleAnimCsb stops, hides and pools it. Pooled nodes
 * stay children of this layer, which keeps the raw pointers in the pools valid. The firework
 * bypasses the pools, as its sprite removes itself.
 */
#include "game/board/EffectUI.h"

#include <cstdio>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "ui/base/CsbNode.h"

EffectUI* EffectUI::create() {
    return eng::createAutoreleased<EffectUI>();
}

EffectUI::EffectUI() {
    setClassName("EffectUI");
}

size_t EffectUI::getPoolSize(const std::string& path) const {
    // find() is used because operator[] would add an empty pool for a path that was only asked
    // about.
    auto it = csbPools_.find(path);
    return it == csbPools_.end() ? 0 : it->second.size();
}

CsbNode* EffectUI::createAnimCsb(const std::string& path, const eng::Vec2& position, int z) {
    auto& pool = csbPools_[path];
    CsbNode* node = nullptr;
    if (!pool.empty()) {
        node = pool.back();
        pool.pop_back();
    } else {
        node = CsbNode::create(path, true);
        if (!node) return nullptr;
        addChild(node);
    }
    node->setLocalZOrder(z);
    node->setPosition(position);
    node->setVisible(true);
    if (eng::Node* root = node->getCsbNode()) {
        if (eng::Node* mask = root->getChildByName("whitemask")) {
            const eng::Size win = eng::Director::getInstance()->getWinSize();
            // The flash has to cover the screen wherever the effect stands, so the screen's centre
            // is turned into the root's own coordinates. This works only after setPosition()
            // above, as the result depends on the node's place.
            mask->setPosition(root->convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
        }
    }
    return node;
}

CsbNode* EffectUI::createAnimCsb(const std::string& path, eng::Node* at, int z) {
    // Stays at the layer's origin when there is no node or it has no parent.
    eng::Vec2 place;
    if (at && at->getParent())
        place = convertToNodeSpace(at->getParent()->convertToWorldSpace(at->getPosition()));
    return createAnimCsb(path, place, z);
}

void EffectUI::recycleAnimCsb(CsbNode* node) {
    if (!node) return;
    node->stop();
    // A callback left in place would fire for the node's next user.
    node->setCsbEventCallback(nullptr);
    node->setVisible(false);
    // A node without a path or with another parent is only hidden, since the pools may hold
    // nothing but this layer's own children.
    if (node->getCsbPath().empty() || node->getParent() != this) return;
    csbPools_[node->getCsbPath()].push_back(node);
}

void EffectUI::playPropColorClearAnim(eng::Node* at, int, std::function<void()> done) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("res/game/img/fireworks/fireworks01.png");
    if (!sprite) {
        // Called even though nothing plays, so a caller waiting for the end goes on.
        if (done) done();
        return;
    }
    if (at && at->getParent()) {
        sprite->setPosition(convertToNodeSpace(at->getParent()->convertToWorldSpace(at->getPosition())));
        sprite->setRotation(at->getRotation());
    }
    sprite->setScale(0.6f);
    sprite->setColor(eng::Color3B(255, 240, 45));
    addChild(sprite);
    eng::Timeline* tl = eng::Timeline::create();
    tl->setDuration(42);
    const int frames = tl->addTrack("", eng::Timeline::Property::Frame);
    for (int i = 0; i < 22; ++i) {
        eng::Timeline::Key key;
        // 22 keys two frames apart run from frame 0 to 42, the duration set above.
        key.frame = i * 2;
        char name[64];
        std::snprintf(name, sizeof name, "res/game/img/fireworks/fireworks%02d.png", i + 1);
        key.text = name;
        tl->addKey(frames, key);
    }
    const eng::Color3B tints[3] = {{255, 240, 45}, {92, 208, 4}, {65, 238, 235}};
    const int at3[3] = {0, 16, 30};
    for (int f : at3) tl->addEventFrame(f, "chg");
    eng::WeakRef<eng::Sprite> weak(sprite);
    // The counter is shared by all copies of the callback. Events at frames 0, 16 and 30 take
    // tints 0, 1 and 2.
    auto changes = std::make_shared<int>(0);
    tl->setFrameEventCallFunc([weak, tints, changes](const std::string& text) {
        eng::Sprite* s = weak;
        if (!s || text != "chg") return;
        s->setColor(tints[(*changes)++ % 3]);
    });
    tl->setLastFrameCallFunc([weak, done]() {
        if (done) done();
        if (eng::Sprite* s = weak)
            s->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
    });
    sprite->runAction(tl);
    tl->gotoFrameAndPlay(0, false);
}
