/*
 * Shows an animation's frames on a sprite by turning the eased time into a loop number and a frame
 * index. initWithAnimation() fixes the duration, startWithTarget() resets the playback state, and
 * update() then sets a frame only when the index changes. stop() puts back the frame saved at the
 * start.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    return autoreleaseOrDelete(a, a->initWithAnimation(animation));
}

Animate::~Animate() {
    ENG_SAFE_RELEASE(animation_);
    ENG_SAFE_RELEASE(original_);
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    // Retained before the old one is released, so passing the animation already held cannot
    // destroy it.
    animation->retain();
    ENG_SAFE_RELEASE(animation_);
    animation_ = animation;
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ENG_SAFE_RELEASE_NULL(original_);
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        if (animation_->getRestoreOriginalFrame()) {
            original_ = sprite->getSpriteFrame();
            original_->retain();
        }
    }
    current_ = -1;
    loopsDone_ = 0;
}

void Animate::stop() {
    if (original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) sprite->setSpriteFrame(original_);
    }
    ENG_SAFE_RELEASE_NULL(original_);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const size_t n = animation_->getFrameCount();
    if (!sprite || n == 0) return;
    // Zero loops count as one, which keeps loops - 1 from wrapping around.
    const unsigned int loops = animation_->getLoops() > 0 ? animation_->getLoops() : 1;
    // Where in the current loop we are; the very end shows the last frame.
    float loopT = t * loops;
    // With 2 loops of three equal frames, t = 0.75 gives loopT 1.5: loop 1, then 0.5 within it,
    // which falls in frame 1.
    unsigned int loop = static_cast<unsigned int>(loopT);
    if (loop >= loops) loop = loops - 1;
    loopT -= static_cast<float>(loop);
    if (t >= 1.f) loopT = 1.f;
    if (loop != loopsDone_) {
        loopsDone_ = loop;
        current_ = -1;  // a new loop starts from its first frame again
    }
    const float total = animation_->getTotalDelayUnits();
    // The last frame stands when the delays total zero or rounding leaves acc at or below loopT.
    int index = static_cast<int>(n) - 1;
    if (total > 0.f) {
        float acc = 0.f;
        for (size_t i = 0; i < n; ++i) {
            acc += animation_->getDelayUnits(i) / total;
            if (loopT < acc) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    if (index != current_) {
        current_ = index;
        sprite->setSpriteFrame(animation_->getFrame(static_cast<size_t>(index)));
    }
}

Animate* Animate::clone() const {
    return Animate::create(animation_->clone());
}

}  // namespace eng
