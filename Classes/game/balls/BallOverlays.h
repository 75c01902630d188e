#pragma once

#include <functional>

#include "engine/base/Ref.h"

namespace eng {
class Sprite;
}
class BaseBall;
class CsbNode;

// The overlays a ball's states show above it (the dragon, the shield, the random colour, the ice,
// the cloud, the half colour and the rope of a knot), each brought in line with its state field
// whenever the state changes, and taken away with its "state0" timeline where it has one. On the
// board, clouds and knots live in the board's own layers (one node per cell); elsewhere they are
// the ball's own, as the others always are. Owned by its ball; the overlays are the ball's children,
// except the rope, which hangs on the ball's parent so that it stays level with its neighbours.
class BallOverlays {
public:
    explicit BallOverlays(BaseBall& ball) : ball_(ball) {}

    void updateLoong();
    void updateDef();
    void updateRand();
    void updateIce();
    void updateCloud();
    void updateColor();
    void updateKnot();
    // Takes an overlay away (with its "state0" when asked and it has one) and forgets it.
    void remove(eng::WeakRef<CsbNode>& node, bool animated);
    void onRemoveKnotFinish(eng::Ref* object);
    void dropRope();  // the ball leaves its parent: the rope leaves with it

    CsbNode* loong() const { return loongNode; }
    CsbNode* def() const { return defNode; }
    CsbNode* rand() const { return randNode; }
    CsbNode* ice() const { return iceNode; }
    CsbNode* cloud() const { return cloudNode; }
    eng::Sprite* colour() const { return colorNode; }
    CsbNode* rope() const { return knotNode; }

private:
    CsbNode* make(const char* path, int z, bool dimOutsideLevel);

    BaseBall& ball_;
    eng::WeakRef<CsbNode> loongNode, defNode, randNode, iceNode, cloudNode, knotNode;
    eng::WeakRef<eng::Sprite> colorNode;
    std::function<void()> knotFinishCallback;
};
