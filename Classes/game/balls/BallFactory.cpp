/*
 * Turns a kind word into a ball object in two steps: the low six bits choose the class, then the
 * whole word is handed to the new ball, which decodes its value and states from it. The ball comes
 * back autoreleased, so a caller that wants to keep it must retain it or add it to a parent soon.
 * The test for buildable words and the switch describe the same set of kinds and have to be
 * changed together.
 */
#include "game/balls/BallFactory.h"

#include "data/GameData.h"
#include "game/balls/Add3Ball.h"
#include "game/balls/AlphaBall.h"
#include "game/balls/ArrowBall.h"
#include "game/balls/BlackHoleBall.h"
#include "game/balls/BombBall.h"
#include "game/balls/ColorBall.h"
#include "game/balls/DrawBall.h"
#include "game/balls/EnergyBall.h"
#include "game/balls/ForceBall.h"
#include "game/balls/GoldBigBall.h"
#include "game/balls/GoldBigSubBall.h"
#include "game/balls/GoldSmallBall.h"
#include "game/balls/HelmBall.h"
#include "game/balls/IronBall.h"
#include "game/balls/LightningBall.h"
#include "game/balls/NullBall.h"
#include "game/balls/PropBombBall.h"
#include "game/balls/PropClearColorBall.h"
#include "game/balls/PropLaserBall.h"
#include "game/balls/PropLightningBall.h"
#include "game/balls/SlabstoneBall.h"
#include "game/balls/SlabstoneSubBall.h"
#include "game/balls/SpriteBall.h"
#include "game/balls/StoneBall.h"
#include "game/balls/WoodBall.h"

// The mask leaves 0 to 63, so state bits play no part: word 65 (64 + 1) is tested as kind 1, with
// its colour value ignored.
bool BallFactory::isBuildable(int kind) {
    const int t = kind & 0x3f;
    return t >= 0 && t <= BaseBall::kMaxKindType && t != BaseBall::KIND_TIP && t != 22;
}

// The fields are set after the ball has been initialised. setKind() does not touch the look; the
// ball's first updateView(), scheduled by initView() for 0.01 seconds later, shows them. The game
// mode has to be set before the ball enters a scene, because onEnter() reads it to decide whether
// to observe the board's notifications.
BaseBall* BallFactory::createBall(int kind) {
    BaseBall* ball = createBall(static_cast<BaseBall::KindType>(kind & 0x3f));
    if (!ball) return nullptr;
    ball->setKind(kind);
    ball->setGameMode(GameData::getInstance()->getGameMode());
    return ball;
}

// A ball made here directly has no kind word or game mode applied yet.
BaseBall* BallFactory::createBall(BaseBall::KindType type) {
    switch (static_cast<int>(type)) {
        case 0:
            return eng::createAutoreleased<NullBall>();
        case 1:
            return eng::createAutoreleased<ColorBall>();
        case 2:
            return eng::createAutoreleased<LightningBall>();
        case 3:
            return eng::createAutoreleased<BombBall>();
        case 4:
            return eng::createAutoreleased<WoodBall>();
        case 5:
            return eng::createAutoreleased<StoneBall>();
        case 6:
            return eng::createAutoreleased<IronBall>();
        case 7:
            return eng::createAutoreleased<SpriteBall>();
        case 8:
            return eng::createAutoreleased<BlackHoleBall>();
        case 9:
            return eng::createAutoreleased<Add3Ball>();
        case 10:
            return eng::createAutoreleased<EnergyBall>();
        case 11:
            return eng::createAutoreleased<AlphaBall>();
        case 12:
            return eng::createAutoreleased<DrawBall>();
        case 14:
            return eng::createAutoreleased<ForceBall>();
        case 15:
            return eng::createAutoreleased<ArrowBall>();
        case 16:
            return eng::createAutoreleased<SlabstoneBall>();
        case 17:
            return eng::createAutoreleased<SlabstoneSubBall>();
        case 18:
            return eng::createAutoreleased<HelmBall>();
        case 19:
            return eng::createAutoreleased<GoldSmallBall>();
        case 20:
            return eng::createAutoreleased<GoldBigBall>();
        case 21:
            return eng::createAutoreleased<GoldBigSubBall>();
        case 23:
            return eng::createAutoreleased<PropBombBall>();
        case 24:
            return eng::createAutoreleased<PropLightningBall>();
        case 25:
            return eng::createAutoreleased<PropClearColorBall>();
        case 26:
            return eng::createAutoreleased<PropLaserBall>();
        default:
            return nullptr;
    }
}
