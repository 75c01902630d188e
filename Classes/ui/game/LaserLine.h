#pragma once

#include "engine/scene/Node.h"

// The shooter's aim line: its visible length, and whether the current aim can be fired.
class LaserLine : public eng::Node {
public:
    static LaserLine* create();

    void setVisible(bool visible) override;  // also dims the top bar while the line shows
    void setLength(float length);            // negative: the full default length
    float getLength() const { return length_; }
    void setNotShooter(bool notShooter) { notShooter_ = notShooter; }
    bool getNotShooter() const { return notShooter_; }

    static constexpr float kDefaultLength = 3000.f;

private:
    float length_ = kDefaultLength;
    bool notShooter_ = false;
};
