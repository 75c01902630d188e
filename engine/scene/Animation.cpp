/*
 * Builds and copies frame lists for sprite animations. Every way of adding a frame ends in
 * addSpriteFrame, which takes one reference per entry; the destructor gives each back.
 */
#include "engine/scene/Animation.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

// Autoreleased, so a caller that keeps the animation must retain it.
Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

// Each frame lasts one delay unit; null entries are skipped.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

Animation::~Animation() {
    for (auto& f : frames_) f.frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    frame->retain();
    frames_.push_back({frame, delayUnits});
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return;
    // The frame covers the whole picture.
    addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(Vec2(), tex->getContentSize())));
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    addSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// Units are relative lengths: 1, 2 and 0.5 add up to 3.5, which at 0.1 seconds per unit makes a
// loop of 0.35 seconds.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (auto& f : frames_) total += f.units;
    return total;
}

// The copy has its own list but shares the frame objects, retaining each again.
Animation* Animation::clone() const {
    Animation* a = create();
    for (auto& f : frames_) a->addSpriteFrame(f.frame, f.units);
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

}  // namespace eng
