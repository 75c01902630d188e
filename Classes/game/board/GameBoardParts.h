/*
 * Offers short access to two engine singletons and a kind test that accepts null, and pulls
 * eng::kPi into the same namespace. The helpers are inline, so several .cpp files can include this
 * header without clashing definitions at link time. Those files open board_detail with a
 * using-directive and call the helpers unqualified.
 */
#pragma once

// What the board's source files share: the includes, a few helpers and the aim's view of the
// live grid. Only the board's own .cpp files include it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/platform/Scheduler.h"
#include "engine/ui/Text.h"
#include "game/balls/ArrowBall.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BlackHoleBall.h"
#include "game/balls/ColorBall.h"
#include "game/balls/GoldBigBall.h"
#include "game/balls/GoldBigSubBall.h"
#include "game/balls/HelmBall.h"
#include "game/balls/SlabstoneBall.h"
#include "game/balls/SlabstoneSubBall.h"
#include "game/board/BallKindMgr.h"
#include "game/board/CloudStateRootUI.h"
#include "game/board/ColorStateRootUI.h"
#include "game/board/DefStateRootUI.h"
#include "game/board/EffectUI.h"
#include "game/board/GameAnimUI.h"
#include "game/board/GameBoard.h"
#include "game/board/IceStateRootUI.h"
#include "game/board/KnotStateRootUI.h"
#include "game/board/PlayViews.h"
#include "game/board/RandomStateRootUI.h"
#include "game/board/TipBall.h"
#include "game/board/TipBallsRootUI.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"
#include "utils/ShooterBallTo.h"

namespace board_detail {

using eng::kPi;

inline eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}
inline eng::NotificationCenter* noti() {
    return eng::NotificationCenter::getInstance();
}
// A null ball gives false, so the result of getBall or grid_->at can be passed straight in.
// Callers lean on this in tests such as "!isKind(b, KIND_COLOR) || b->getDefState() == 1", where a
// null b stops at the first half and is not dereferenced.
inline bool isKind(const BaseBall* b, int kind) {
    return b && b->getKindType() == kind;
}

}  // namespace board_detail
