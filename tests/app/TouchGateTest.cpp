/*
 * Checks which touches get through the manager's gate and its two blocks. Counting targets are
 * placed in the home and dialog roots, then fingers are put down, lifted or cancelled by id, and
 * the counters tell which layer was reached. The gate lets one finger through at a time; the
 * posted block stops the layers below the dialogs, while forbidTouch stops the dialogs as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "ui/base/BaseDialog.h"

namespace {

// A full-screen target in one of the manager's roots that counts the touches reaching it.
class TouchGateTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mgr();
    }
    // Covers -1000 to 1000 on both axes, which takes in the points touched here. The returned
    // pointer refers to counters_, so a test can add at most eight targets.
    int* addTarget(eng::Node* root) {
        auto* node = eng::Node::create();
        node->setContentSize(eng::Size(2000, 2000));
        node->setPosition(-1000, -1000);
        root->addChild(node);
        const size_t index = used_++;
        auto* listener = eng::EventListenerTouchOneByOne::create();
        // A touch taken by an upper target does not reach one below it, as on real screens.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this, index](eng::Touch*, eng::Event*) {
            ++counters_[index];
            return true;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                   node);
        return &counters_[index];
    }
    void tap(int id, eng::Vec2 at = eng::Vec2(100, 100)) {
        touchDown(id, at);
        touchUp(id, at);
    }
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }

    std::vector<int> counters_ = std::vector<int>(8, 0);  // fixed size: the handlers keep pointers
    size_t used_ = 0;
};

TEST_F(TouchGateTest, OnlyTheFirstFingerPassesUntilItLifts) {
    int* home = addTarget(mgr()->getHomeRootNode());
    touchDown(1, eng::Vec2(100, 100));
    touchDown(2, eng::Vec2(300, 300));
    EXPECT_EQ(*home, 1);
    // The second finger lifts first, while the first still holds the gate; only after both are up
    // does finger 3 count.
    touchUp(2, eng::Vec2(300, 300));
    touchUp(1, eng::Vec2(100, 100));
    tap(3);
    EXPECT_EQ(*home, 2);
}

TEST_F(TouchGateTest, ACancelledFirstFingerReleasesTheGate) {
    int* home = addTarget(mgr()->getHomeRootNode());
    touchDown(1, eng::Vec2(100, 100));
    touchCancel(1, eng::Vec2(100, 100));
    tap(2);
    EXPECT_EQ(*home, 2);
    // Going to the background cancels every touch in progress: the gate is not left holding one.
    touchDown(3, eng::Vec2(100, 100));
    // Touch 3 was counted but never lifted, so without the cancel tap 4 would be refused and the
    // count would stay at 3.
    eng::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    tap(4);
    EXPECT_EQ(*home, 4);
}

struct BlockCase {
    std::vector<const char*> posts;
    bool homeBlocked;
};
class ForbidOprateTest : public TouchGateTest, public ::testing::WithParamInterface<BlockCase> {};

// The block is a state, not a depth: begin, begin, end leaves the home layer open, and a begin
// after an end closes it again.
TEST_P(ForbidOprateTest, OneEndLiftsAnyNumberOfBegins) {
    int* home = addTarget(mgr()->getHomeRootNode());
    int* dialogs = addTarget(mgr()->getDialogRootNode());
    for (const char* name : GetParam().posts) post(name);
    // The dialog layer lies above the block: it stays usable.
    tap(1);
    EXPECT_EQ(*dialogs, 1);
    // The dialog target swallows the tap, so it must go before the home target can be tested.
    mgr()->getDialogRootNode()->removeAllChildren();
    tap(2);
    EXPECT_EQ(*home, GetParam().homeBlocked ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Posts, ForbidOprateTest,
    ::testing::Values(BlockCase{{"forbid_oprate_begin"}, true},
                      BlockCase{{"forbid_oprate_begin", "forbid_oprate_begin", "forbid_oprate_end"}, false},
                      BlockCase{{"forbid_oprate_begin", "forbid_oprate_end", "forbid_oprate_begin"}, true},
                      BlockCase{{}, false}));

TEST_F(TouchGateTest, ForbidTouchBlocksEvenDialogsAndKeepsOneNode) {
    int* dialogs = addTarget(mgr()->getDialogRootNode());
    mgr()->forbidTouch(true);
    // Asked for twice, lifted once: the single false below must be enough to let touches through
    // again.
    mgr()->forbidTouch(true);
    int blockers = 0;
    for (eng::Node* child : gameScene()->getChildren()) blockers += child->getName() == "invalid_touch_node";
    EXPECT_EQ(blockers, 1);
    tap(1);
    EXPECT_EQ(*dialogs, 0);
    mgr()->forbidTouch(false);
    EXPECT_EQ(gameScene()->getChildByName("invalid_touch_node"), nullptr);
    tap(2);
    EXPECT_EQ(*dialogs, 1);
}

}  // namespace
