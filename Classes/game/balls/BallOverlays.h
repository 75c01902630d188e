#pragma once

#include <functional>
#include <memory>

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
    explicit BallOverlays(BaseBall& ball);
    ~BallOverlays();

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

    CsbNode* loong() const { return nodes_ ? nodes_->loongNode.get() : nullptr; }
    CsbNode* def() const { return nodes_ ? nodes_->defNode.get() : nullptr; }
    CsbNode* rand() const { return nodes_ ? nodes_->randNode.get() : nullptr; }
    CsbNode* ice() const { return nodes_ ? nodes_->iceNode.get() : nullptr; }
    CsbNode* cloud() const { return nodes_ ? nodes_->cloudNode.get() : nullptr; }
    eng::Sprite* colour() const { return nodes_ ? nodes_->colorNode.get() : nullptr; }
    CsbNode* rope() const { return nodes_ ? nodes_->knotNode.get() : nullptr; }

private:
    // The overlay nodes. Most balls of a board never show one, so they are kept apart and made
    // with the ball's first overlay: a ball without states stays small (a board builds thousands).
    struct Nodes {
        eng::WeakRef<CsbNode> loongNode, defNode, randNode, iceNode, cloudNode, knotNode;
        eng::WeakRef<eng::Sprite> colorNode;
        std::function<void()> knotFinishCallback;
    };
    Nodes& nodes();  // made on first use, then kept as long as the ball
    CsbNode* make(const char* path, int z, bool dimOutsideLevel);

    BaseBall& ball_;
    std::unique_ptr<Nodes> nodes_;
};
