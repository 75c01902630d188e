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

bool BallFactory::isBuildable(int kind) {
    const int t = kind & 0x3f;
    return t >= 0 && t <= BaseBall::kMaxKindType && t != BaseBall::KIND_TIP && t != 22;
}

BaseBall* BallFactory::createBall(int kind) {
    BaseBall* ball = createBall(static_cast<BaseBall::KindType>(kind & 0x3f));
    if (!ball) return nullptr;
    ball->setKind(kind);
    ball->setGameMode(GameData::getInstance()->getGameMode());
    return ball;
}

BaseBall* BallFactory::createBall(BaseBall::KindType type) {
    BaseBall* ball = nullptr;
    switch (static_cast<int>(type)) {
        case 0:
            ball = new NullBall();
            break;
        case 1:
            ball = new ColorBall();
            break;
        case 2:
            ball = new LightningBall();
            break;
        case 3:
            ball = new BombBall();
            break;
        case 4:
            ball = new WoodBall();
            break;
        case 5:
            ball = new StoneBall();
            break;
        case 6:
            ball = new IronBall();
            break;
        case 7:
            ball = new SpriteBall();
            break;
        case 8:
            ball = new BlackHoleBall();
            break;
        case 9:
            ball = new Add3Ball();
            break;
        case 10:
            ball = new EnergyBall();
            break;
        case 11:
            ball = new AlphaBall();
            break;
        case 12:
            ball = new DrawBall();
            break;
        case 14:
            ball = new ForceBall();
            break;
        case 15:
            ball = new ArrowBall();
            break;
        case 16:
            ball = new SlabstoneBall();
            break;
        case 17:
            ball = new SlabstoneSubBall();
            break;
        case 18:
            ball = new HelmBall();
            break;
        case 19:
            ball = new GoldSmallBall();
            break;
        case 20:
            ball = new GoldBigBall();
            break;
        case 21:
            ball = new GoldBigSubBall();
            break;
        case 23:
            ball = new PropBombBall();
            break;
        case 24:
            ball = new PropLightningBall();
            break;
        case 25:
            ball = new PropClearColorBall();
            break;
        case 26:
            ball = new PropLaserBall();
            break;
        default:
            return nullptr;
    }
    if (!ball->init()) {
        delete ball;
        return nullptr;
    }
    ball->autorelease();
    return ball;
}
