#pragma once

#include "engine/actions/ActionInterval.h"

// Tweens a loading bar's percent from where it stands (cut to a whole percent) to a whole percent.
class BarMoveTo : public eng::ActionInterval {
public:
    static BarMoveTo* create(float duration, int toPercent);

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

private:
    int from_ = 0;
    int to_ = 0;
    int delta_ = 0;
};
