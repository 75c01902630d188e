#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

class Animation;
class SpriteFrame;

// Plays a sprite-frame animation on a sprite: each frame shows for its share of the time, over
// every loop; when it stops (at the end or stopped early) the original picture comes back if the
// animation asks for it. Runs only on sprites; on any other node it does nothing.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    bool initWithAnimation(Animation* animation);
    Animation* getAnimation() const { return animation_; }
    int getCurrentFrameIndex() const { return current_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;

protected:
    Animate() = default;

private:
    Animation* animation_ = nullptr;
    SpriteFrame* original_ = nullptr;
    int current_ = -1;
    unsigned int loopsDone_ = 0;
};

}  // namespace eng
