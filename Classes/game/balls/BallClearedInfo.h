#pragma once

#include "engine/base/Ref.h"

// The payload of "game_ball_cleared" (a ball's clear plays and it is gone for good) and
// "game_ball_dropped" (a ball falls off the board): the ball's kind type and, for a colour ball,
// its colour id (0 for every other kind). The ball posts it and frees it right after the post;
// receivers read it while they handle the post and keep no reference to it.
class BallClearedInfo : public eng::Ref {
public:
    BallClearedInfo(int kind, int colourId) : kindType(kind), colour(colourId) {}
    ~BallClearedInfo() override = default;

    int kindType = 0;
    int colour = 0;
};

// Posts `name` with the kind and colour and frees the payload once every observer has read it.
void postBallClearedInfo(const char* name, int kindType, int colour);
