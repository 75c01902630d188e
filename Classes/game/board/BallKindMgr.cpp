/*
 * Picks the kind word of the shooter's next ball from three sources in a fixed order: the preset
 * queue, the colours left in the bag, then a bag newly filled from the board. Each call uses up
 * what it takes, so the queue and the bag are state carried from shot to shot. The colour queries
 * feed both the preset check and the refill.
 */
#include "game/board/BallKindMgr.h"

#include <algorithm>

#include "data/LevelData.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Random.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BaseBall.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayViews.h"

BallKindMgr* BallKindMgr::getInstance() {
    return eng::Singleton<BallKindMgr>::get();
}

void BallKindMgr::setPreNextKinds(const std::vector<int>& kinds) {
    preNextKinds.assign(kinds.begin(), kinds.end());
}

std::vector<int> BallKindMgr::getGameBoardAllColors(bool allRows) const {
    return board_ ? board_->getAllColorBallValues(allRows) : std::vector<int>{};
}

std::vector<int> BallKindMgr::getShooterViewAllColors() const {
    std::vector<int> colours;
    if (!shooter_) return colours;
    for (BaseBall* b : shooter_->getBallVec()) {
        if (!b || b->getKindType() != BaseBall::KIND_COLOR) continue;
        const int v = b->getBallValue();
        if (v >= 1 && v <= 7 && std::find(colours.begin(), colours.end(), v) == colours.end())
            colours.push_back(v);
    }
    return colours;
}

std::vector<int> BallKindMgr::getColorValueVecByLogicOne() const {
    return getGameBoardAllColors(false);
}

// Prefers board colours the shooter does not hold. Board {1, 2, 3} with ring {2} gives {1, 3};
// with ring {1, 2, 3} nothing is left, so the whole board list comes back.
std::vector<int> BallKindMgr::getColorValueVecByLogicTwo() const {
    const std::vector<int> board = getGameBoardAllColors(false);
    const std::vector<int> ring = getShooterViewAllColors();
    std::vector<int> left;
    for (int c : board)
        if (std::find(ring.begin(), ring.end(), c) == ring.end()) left.push_back(c);
    return left.empty() ? board : left;
}

// The bag must not be empty: the upper bound would be -1. Drawing removes the entry, so a colour
// does not repeat until the bag is refilled.
int BallKindMgr::takeFromBag() {
    const int i = eng::random_int(0, static_cast<int>(colorBag.size()) - 1);
    const int c = colorBag[static_cast<size_t>(i)];
    colorBag.erase(colorBag.begin() + i);
    return c;
}

int BallKindMgr::getNextKind() {
    // Only a preset that cannot be built lets the loop go on. Any other rejected preset ends it,
    // leaving the later ones queued for the next call.
    while (!preNextKinds.empty()) {
        const int w = preNextKinds.front();
        preNextKinds.pop_front();
        const int kind = w & 63;
        if (kind != BaseBall::KIND_NULL && kind != BaseBall::KIND_COLOR) {
            // A preset the factory cannot build would hand the shooter no ball: skip it.
            if (BallFactory::isBuildable(w)) return w;
            eng::log("BallKindMgr: preset kind word %d names no ball; skipped", w);
            continue;
        }
        if (kind == BaseBall::KIND_COLOR) {
            // The low 6 bits hold the kind and the next 5 the colour: colour 3 adds 3 * 64 = 192
            // to the kind.
            const int colour = (w >> 6) & 31;
            const std::vector<int> shown = getGameBoardAllColors(false);
            if (std::find(shown.begin(), shown.end(), colour) != shown.end()) return w;
        }
        break;  // a preset whose colour left the board, or an empty one, is used up
    }
    // Only state 1 draws on from the old bag; in other states the bag is rebuilt on every call
    // that gets this far.
    if (UsedBallState == 1 && !colorBag.empty()) return kindword::colorBall(takeFromBag());
    if (!board_ || !shooter_) return 0;
    const LevelData* level = board_->getLevelData();
    int logic = level ? level->logic : 4;
    // A colour rule the game does not know is played as the default rule.
    if (logic < 1 || logic > 4) logic = 4;
    std::vector<int> candidates =
        (logic == 1 || logic == 3) ? getColorValueVecByLogicOne() : getColorValueVecByLogicTwo();
    // With no colour on the board all seven are allowed, which also keeps takeFromBag's
    // precondition.
    if (candidates.empty()) candidates = {1, 2, 3, 4, 5, 6, 7};
    colorBag = candidates;
    return kindword::colorBall(takeFromBag());
}
