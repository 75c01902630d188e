#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class SpriteFrame;

// A sprite-frame animation: frames with their length in delay units, the seconds per unit, the
// number of loops, and whether the sprite gets its first picture back when it ends.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.f, unsigned int loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    void addSpriteFrameWithFile(const std::string& file);       // a missing picture is skipped
    void addSpriteFrameWithName(const std::string& frameName);  // a missing frame is skipped

    size_t getFrameCount() const { return frames_.size(); }
    SpriteFrame* getFrame(size_t i) const { return i < frames_.size() ? frames_[i].frame : nullptr; }
    float getDelayUnits(size_t i) const { return i < frames_.size() ? frames_[i].units : 0.f; }
    float getTotalDelayUnits() const;
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }  // one loop
    void setLoops(unsigned int loops) { loops_ = loops; }
    unsigned int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    Animation* clone() const;  // autoreleased

protected:
    Animation() = default;

private:
    struct Frame {
        SpriteFrame* frame;
        float units;
    };
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0.f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace eng
