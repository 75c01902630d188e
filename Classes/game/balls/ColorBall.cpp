#include "game/balls/ColorBall.h"

#include <cstdio>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "game/board/BallKindMgr.h"
ColorBall::ColorBall() {
    imgPath = "res/game/img/bubbles/color01.png";
    canForceColor = true;
}

void ColorBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void ColorBall::updateValue() {
    BaseBall::updateValue();
    if (ballValue >= 1 && ballValue < kBallColorCount) {
        char name[64];
        std::snprintf(name, sizeof name, "res/game/img/bubbles/color%02d.png", ballValue);
        applyPicture(name);
    }
    tailColor = ballColor;
    laserColorId = ballValue;
}

void ColorBall::onEnter() {
    BaseBall::onEnter();
    if (gameMode) {
        auto* nc = eng::NotificationCenter::getInstance();
        nc->removeObserver(this, "noti_ball_update_colorblind_mode");
        nc->addObserver(this, callfuncO_selector(ColorBall::onUpdateColorBlindMode),
                        "noti_ball_update_colorblind_mode");
    }
}

void ColorBall::onUpdateColorBlindMode(eng::Ref*) {
    updateValue();
}

void ColorBall::playRandomColorAnim() {
    if (life == 0 || dieState) return;
    std::vector<int> candidates;
    for (int c : BallKindMgr::getInstance()->getGameBoardAllColors(false))
        if (c != ballValue && c != colorState) candidates.push_back(c);
    if (candidates.empty()) return;
    setBallValue(
        candidates[static_cast<size_t>(eng::random_int(0, static_cast<int>(candidates.size()) - 1))]);
}
