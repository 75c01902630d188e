/*
 * Configures a prop ball with clear type 5 and matching purple colours.
 */
#include "game/balls/PropClearColorBall.h"

PropClearColorBall::PropClearColorBall()
    : PropBall("res/game/img/bubbles/prop02.png", 5, KIND_PROP_CLEAR_COLOR, eng::Color3B(160, 0, 255),
               eng::Color3B(160, 0, 255)) {}
