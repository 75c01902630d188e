// The scene graph as the game leans on it: draw order among equal depths, transforms and space
// conversions, cascading colour and opacity, the position hook, and entering and leaving the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using eng::Node;
using eng::Vec2;

namespace {

// A node that writes its name into a shared log when drawn and when it enters or leaves.
class Probe : public Node {
public:
    static Probe* create(const std::string& name, std::vector<std::string>* log) {
        auto* p = eng::createAutoreleased<Probe>();
        p->setName(name);
        p->log_ = log;
        return p;
    }
    void draw(eng::Renderer*, const eng::AffineTransform&, uint32_t) override { log_->push_back(getName()); }
    void onEnter() override {
        log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Node::onExit();
        if (onExitHook) onExitHook();
    }
    std::function<void()> onExitHook;

private:
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

class NodeGraph : public eng_test::EngineFixture {
protected:
    std::vector<std::string> log_;
    std::vector<std::string> draw(Node* root) {
        log_.clear();
        root->visit(nullptr, eng::AffineTransform::IDENTITY, 0);
        return log_;
    }
};

TEST_F(NodeGraph, EqualDepthsDrawInOrderOfArrivalAndReorderingMakesTheChildTheLatest) {
    auto* root = Probe::create("root", &log_);
    auto* a = Probe::create("a", &log_);
    auto* b = Probe::create("b", &log_);
    auto* c = Probe::create("c", &log_);
    auto* under = Probe::create("under", &log_);
    auto* aChild = Probe::create("a.child", &log_);
    root->addChild(a);          // z 0
    root->addChild(b, 5);       // above both
    root->addChild(c);          // z 0, after a
    root->addChild(under, -1);  // below the root's own drawing
    a->addChild(aChild);

    EXPECT_EQ(draw(root), (std::vector<std::string>{"under", "root", "a", "a.child", "c", "b"}));
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{under, a, c, b}));

    // Setting a child's depth to another value and back makes it the latest among its equals.
    a->setLocalZOrder(1);
    a->setLocalZOrder(0);
    EXPECT_EQ(draw(root), (std::vector<std::string>{"under", "root", "c", "a", "a.child", "b"}));

    // Setting the depth it already has changes nothing.
    c->setLocalZOrder(0);
    EXPECT_EQ(draw(root), (std::vector<std::string>{"under", "root", "c", "a", "a.child", "b"}));

    // A hidden node draws neither itself nor its subtree.
    a->setVisible(false);
    EXPECT_EQ(draw(root), (std::vector<std::string>{"under", "root", "c", "b"}));
}

// Children sit in depth order, equals in order of arrival, whether a child lands at the end, a few
// places from it or far from it (a board's balls in front of its overlay layers, a low one added last).
TEST_F(NodeGraph, ChildrenOfManyDepthsStayInDepthThenArrivalOrder) {
    auto* root = Node::create();
    std::vector<std::pair<int, Node*>> expected;
    auto add = [&](int z) {
        auto* n = Node::create();
        root->addChild(n, z);
        expected.emplace_back(z, n);
    };
    for (int z = 1000000; z < 1000008; ++z) add(z);  // the overlay layers first
    for (int i = 0; i < 60; ++i) add(i / 3);         // then balls row by row, equals together
    add(-5);                                         // one below everything
    add(10);                                         // one among the balls, far from the end
    add(1000003);                                    // one among the layers
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Node*> order;
    for (const auto& e : expected) order.push_back(e.second);
    EXPECT_EQ(root->getChildren(), order);
}

TEST_F(NodeGraph, LookupByNameAndTagAndRemovalWithOrWithoutCleanup) {
    auto* root = Node::create();
    scene()->addChild(root);
    auto* a = Node::create();
    root->addChild(a, 3, "panel");
    auto* b = Node::create();
    root->addChild(b, 0, 10001);
    EXPECT_EQ(root->getChildByName("panel"), a);
    EXPECT_EQ(root->getChildByTag(10001), b);
    EXPECT_EQ(root->getChildByName("nothing"), nullptr);
    EXPECT_EQ(a->getLocalZOrder(), 3);

    int fired = 0;
    a->schedule([&](float) { ++fired; }, "tick");
    a->retain();
    a->removeFromParentAndCleanup(false);  // keeps its timers, paused
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
    stepFrames(3);
    EXPECT_EQ(fired, 0);
    root->addChild(a);
    stepFrames(2);
    EXPECT_EQ(fired, 2);

    a->removeFromParent();  // with cleanup: timers gone for good
    root->addChild(a);
    stepFrames(2);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(a->isScheduled("tick"));
    a->release();

    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeGraph, EnterAndExitReachTheWholeSubtreeOnce) {
    auto* parent = Probe::create("p", &log_);
    auto* child = Probe::create("c", &log_);
    parent->addChild(child);
    EXPECT_TRUE(log_.empty());
    scene()->addChild(parent);
    EXPECT_EQ(log_, (std::vector<std::string>{"enter p", "enter c"}));
    EXPECT_TRUE(child->isRunning());

    log_.clear();
    auto* late = Probe::create("late", &log_);
    parent->addChild(late);  // joins a running parent: enters at once
    EXPECT_EQ(log_, (std::vector<std::string>{"enter late"}));

    log_.clear();
    parent->removeFromParent();
    EXPECT_EQ(log_, (std::vector<std::string>{"exit p", "exit c", "exit late"}));
}

// --- transforms ---------------------------------------------------------------------------

struct TransformCase {
    const char* what;
    Vec2 position, anchor;
    eng::Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, world;
};

class NodeTransform : public eng_test::EngineFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, MapsLocalPointsToWorldAndBack) {
    const auto& c = GetParam();
    auto* parent = Node::create();
    parent->setPosition(100.f, 50.f);  // a plain offset above the node under test
    scene()->addChild(parent);
    auto* n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setRotation(c.rotation);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    parent->addChild(n);

    Vec2 world = n->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.world.x + 100.f, 1e-3) << c.what;
    EXPECT_NEAR(world.y, c.world.y + 50.f, 1e-3) << c.what;
    Vec2 back = n->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{"plain offset", {10, 20}, {0, 0}, {0, 0}, 1, 1, 0, false, {1, 2}, {11, 22}},
        TransformCase{"centre anchor", {10, 20}, {0.5f, 0.5f}, {100, 40}, 1, 1, 0, false, {0, 0}, {-40, 0}},
        TransformCase{"anchor ignored", {10, 20}, {0.5f, 0.5f}, {100, 40}, 1, 1, 0, true, {0, 0}, {10, 20}},
        TransformCase{"scale about the anchor",
                      {0, 0},
                      {0.5f, 0.5f},
                      {100, 100},
                      2,
                      3,
                      0,
                      false,
                      {100, 100},
                      {100, 150}},
        TransformCase{"rotation is clockwise", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, false, {10, 0}, {0, -10}},
        TransformCase{"rotation then scale", {5, 5}, {0, 0}, {0, 0}, 2, 1, -90, false, {1, 0}, {5, 7}},
        TransformCase{"mirrored", {0, 0}, {0, 0}, {0, 0}, -1, 1, 0, false, {3, 4}, {-3, 4}}));

TEST_F(NodeGraph, BoundingBoxAndAnchorRelativeConversions) {
    auto* n = Node::create();
    n->setContentSize({100, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    n->setScale(2.f);
    scene()->addChild(n);
    eng::Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 100.f);
    EXPECT_FLOAT_EQ(box.origin.y, 260.f);
    EXPECT_FLOAT_EQ(box.size.width, 200.f);
    EXPECT_FLOAT_EQ(box.size.height, 80.f);
    EXPECT_EQ(n->convertToWorldSpaceAR({0, 0}), Vec2(200, 300));
    Vec2 ar = n->convertToNodeSpaceAR({210, 300});
    EXPECT_FLOAT_EQ(ar.x, 5.f);
    EXPECT_FLOAT_EQ(ar.y, 0.f);
}

// --- colour and opacity --------------------------------------------------------------------

TEST_F(NodeGraph, OpacityAndColourCascadeOnlyWhereTheParentCascades) {
    auto* parent = Node::create();
    auto* child = Node::create();
    auto* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // the parent does not cascade yet

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child itself does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    parent->setOpacity(0);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);

    auto* late = Node::create();
    parent->addChild(late);  // a child added later takes the cascade at once
    EXPECT_EQ(late->getDisplayedOpacity(), 0);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setColor({255, 0, 128});
    parent->setCascadeColorEnabled(true);
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getColor(), eng::Color3B(128, 255, 255));
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(128, 0, 128));
}

TEST_F(NodeGraph, EveryPositionSetterTellsThePositionHook) {
    auto* n = Node::create();
    std::vector<Vec2> told;
    n->setOnPositionChanged([&](float x, float y) { told.push_back({x, y}); });
    n->setPosition(1, 2);
    n->setPosition(Vec2(3, 4));
    n->setPositionX(5);
    n->setPositionY(6);
    EXPECT_EQ(told, (std::vector<Vec2>{{1, 2}, {3, 4}, {5, 4}, {5, 6}}));
}

// --- removing and destroying from inside callbacks ------------------------------------------

TEST_F(NodeGraph, ATimerMayDestroyItsOwnNodeItsParentOrASibling) {
    struct Case {
        const char* what;
        int victim;  // 0 the node itself, 1 its parent, 2 its sibling
    };
    for (Case c : {Case{"self", 0}, Case{"parent", 1}, Case{"sibling", 2}}) {
        auto* parent = Node::create();
        auto* self = Node::create();
        auto* sibling = Node::create();
        parent->addChild(self);
        parent->addChild(sibling);
        scene()->addChild(parent);
        int siblingFired = 0;
        sibling->schedule([&](float) { ++siblingFired; }, "s");
        step();  // the frame's pool lets go: from now on the scene graph alone holds the nodes
        siblingFired = 0;
        Node* victims[] = {self, parent, sibling};
        Node* victim = victims[c.victim];
        self->schedule(
            [self, victim](float) {
                self->unschedule("kill");
                victim->removeFromParent();  // the last reference goes: destroyed during the timer
            },
            "kill");
        step();
        EXPECT_EQ(scene()->getChildrenCount(), c.victim == 1 ? 0u : 1u) << c.what;
        stepFrames(2);  // nothing of the destroyed nodes fires again
        // The sibling's timer comes first in each frame; it stops only when the sibling is gone.
        EXPECT_EQ(siblingFired, c.victim == 0 ? 3 : 1) << c.what;
        scene()->removeAllChildren();
        step();
    }
}

TEST_F(NodeGraph, EmptyingALayerSurvivesChildrenThatRemoveSiblingsOrAddNodesWhileLeaving) {
    auto* layer = Probe::create("layer", &log_);
    scene()->addChild(layer);
    auto* a = Probe::create("a", &log_);
    auto* b = Probe::create("b", &log_);
    auto* c = Probe::create("c", &log_);
    layer->addChild(a);
    layer->addChild(b);
    layer->addChild(c);
    step();                                          // only the scene graph holds them now
    a->onExitHook = [b] { b->removeFromParent(); };  // destroys a sibling still waiting to leave
    c->onExitHook = [this, layer] { layer->addChild(Probe::create("added", &log_)); };
    log_.clear();
    layer->removeAllChildren();
    EXPECT_EQ(log_, (std::vector<std::string>{"exit a", "exit b", "exit c", "enter added"}));
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getChildren()[0]->getName(), "added");
}
