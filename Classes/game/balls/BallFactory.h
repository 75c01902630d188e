#pragma once

#include "game/balls/BaseBall.h"

// Builds the ball of a kind word or a kind type; keeps no state and no pool (the board pools).
class BallFactory {
public:
    // The ball of a kind word with every field of the word applied, in the player's game mode;
    // null for a kind type that makes no ball (13, 22, above 26).
    static BaseBall* createBall(int kind);
    // The class of the kind type, initialised and autoreleased; null for 13, 22, above 26 or when
    // its initialisation fails.
    static BaseBall* createBall(BaseBall::KindType type);
    static BaseBall* recycleBall(BaseBall* ball) { return ball; }
    // Whether the kind word names a ball the factory can build.
    static bool isBuildable(int kind);
};
