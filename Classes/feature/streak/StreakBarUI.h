#pragma once

#include <vector>

#include "ui/base/BaseView.h"

class CsbNode;

// The win-streak strip of the level-start and level-fail dialogs: the streak, the free start
// boosters it gives in the next level and the time left in its window. Hidden without a streak.
class StreakBarUI : public BaseView {
public:
    static StreakBarUI* create();
    StreakBarUI();

    void onInitView() override;
    void onEnterView() override;

    void refresh();
    static constexpr float kPropSpacing = 80.f;

private:
    void tick(float dt);

    std::vector<int> openIds_;
    int streak_ = 0;
    int deadline_ = 0;
};
