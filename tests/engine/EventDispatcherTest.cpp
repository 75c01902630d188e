// Touch, mouse and key dispatch as the game relies on it: reverse draw order with equal depths,
// the swallow flag read after each handler, claims and cancels, listeners on hidden or absent
// nodes, and listeners and nodes removed from inside their own handlers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using eng::EventListenerTouchOneByOne;
using eng::Node;
using eng::Vec2;

namespace {

eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

}  // namespace

// Gives the touch tests listeners that log into one shared list. The tests mostly compare the
// whole list, so a missing call, an extra call and a wrong order all fail alike.
class TouchDispatch : public eng_test::EngineFixture {
protected:
    // Grows in call order across touches; a test with a second phase clears it first.
    std::vector<std::string> calls_;

    // A listener that records "<name>:<phase>" and claims when told to.
    EventListenerTouchOneByOne* listen(const std::string& name, Node* node, bool claims = true,
                                       bool swallow = false) {
        // The handlers outlive this call, so they copy the name and the claim and reach the log
        // through the fixture. Callers may replace a handler on the returned listener, which then
        // has to do its own logging.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claims](eng::Touch*, eng::Event*) {
            calls_.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](eng::Touch*, eng::Event*) { calls_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](eng::Touch*, eng::Event*) { calls_.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](eng::Touch*, eng::Event*) {
            calls_.push_back(name + ":cancelled");
        };
        // Without a node the listener stays unregistered, and the caller gives it a fixed priority
        // instead.
        if (node) dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    Node* child(Node* parent, int z = 0) {
        auto* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
};

// No listener here claims, so one touch walks through the whole list and shows the complete order.
// Negative fixed priorities come before the scene graph and positive ones after it.
TEST_F(TouchDispatch, TouchesGoInReverseDrawOrderWithEqualDepthsLaterAddedFirst) {
    Node* gate = child(scene());         // z 0, added first
    Node* blocker = child(scene());      // z 0, added after the gate: gets touches before it
    Node* dialogs = child(scene(), 10);  // above both
    Node* below = child(scene(), -1);    // below the scene's own content
    // Created last, yet it comes after the blocker: it is drawn as part of the gate's subtree, and
    // the blocker lies over that whole subtree.
    Node* button = child(gate);          // a child gets touches before its parent
    listen("gate", gate, false);
    listen("blocker", blocker, false);
    listen("dialogs", dialogs, false);
    // A negative depth is drawn before the parent itself, so this one gets the touch even after
    // the scene's own listener.
    listen("below", below, false);
    listen("button", button, false);
    listen("scene", scene(), false);
    auto* fixedLow = listen("fixed-5", nullptr, false);
    auto* fixedHigh = listen("fixed+5", nullptr, false);
    // The higher number is registered first, so the expected order cannot be a result of
    // registration.
    dispatcher()->addEventListenerWithFixedPriority(fixedHigh, 5);
    dispatcher()->addEventListenerWithFixedPriority(fixedLow, -5);

    touchDown(0, {10, 10});
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"fixed-5:began", "dialogs:began", "blocker:began", "button:began",
                                        "gate:began", "scene:began", "below:began", "fixed+5:began"}));
}

// Draw order cannot separate listeners that share a node, so the time of registration decides,
// newest first.
TEST_F(TouchDispatch, SeveralListenersOnOneNodeGoLaterAddedFirst) {
    Node* dialog = child(scene());
    listen("first", dialog, false);
    listen("second", dialog, false);
    listen("third", dialog, false);
    touchDown(0, {0, 0});
    EXPECT_EQ(calls_, (std::vector<std::string>{"third:began", "second:began", "first:began"}));
}

// The lower node is passed over only when the upper handler claims and the flag is on once it has
// returned; the flag's value at the start never decides.
struct SwallowCase {
    const char* what;
    bool claims;
    bool swallowAtStart;
    bool swallowSetInBegan;  // the handler changes the flag while it runs
    bool lowerGetsBegan;
};

class SwallowFlag : public TouchDispatch, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(SwallowFlag, IsReadAfterTheHandler) {
    const auto& c = GetParam();
    Node* lower = child(scene());
    Node* upper = child(scene());
    listen("lower", lower, true);
    auto* top = listen("upper", upper, c.claims, c.swallowAtStart);
    // Replaces the handler that listen() installed, so it logs by itself. Capturing locals by
    // reference works because touchDown runs the handler before it returns.
    top->onTouchBegan = [&, top](eng::Touch*, eng::Event*) {
        calls_.push_back("upper:began");
        top->setSwallowTouches(c.swallowSetInBegan);
        return c.claims;
    };
    touchDown(3, {0, 0});
    bool lowerGot = std::find(calls_.begin(), calls_.end(), "lower:began") != calls_.end();
    EXPECT_EQ(lowerGot, c.lowerGetsBegan) << c.what;
}

// In the second case the flag starts off, the handler turns it on and returns true, so the lower
// node gets nothing. In the fourth the flag is on as well, but the handler returns false and the
// touch goes on down.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwallowFlag,
    ::testing::Values(SwallowCase{"claims and swallows", true, true, true, false},
                      SwallowCase{"turns swallowing on in its handler", true, false, true, false},
                      SwallowCase{"turns swallowing off in its handler", true, true, false, true},
                      SwallowCase{"does not claim: nothing is swallowed", false, true, true, true},
                      SwallowCase{"claims without swallowing", true, false, false, true}));

TEST_F(TouchDispatch, OnlyClaimersGetTheRestOfTheTouchAndCancelsReachThemAll) {
    Node* a = child(scene());
    Node* b = child(scene());
    listen("a", a, true);
    listen("b", b, false);
    touchDown(1, {0, 0});
    // A second finger that stays down through the first one's end, so that one claim is left for
    // the cancel below.
    touchDown(2, {5, 5});
    touchMove(1, {1, 1});
    touchUp(1, {2, 2});
    touchMove(1, {3, 3});  // the touch is over: ignored
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"b:began", "a:began", "b:began", "a:began", "a:moved", "a:ended"}));

    calls_.clear();
    dispatcher()->cancelAllTouches();  // going to the background
    // One call only: a's claim on touch 1 ended with its touchUp, touch 2 is still held, and b
    // never claimed either.
    EXPECT_EQ(calls_, (std::vector<std::string>{"a:cancelled"}));
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
}

// Claims must not outlive their touch. The same touch id is used twice, so a claim left over from
// the first touch would show up as a moved or ended call during the second.
TEST_F(TouchDispatch, AClaimerWhoseNodeLeftMidTouchDoesNotInheritTheNextTouch) {
    Node* panel = child(scene());
    // Keeps the panel alive while it has no parent; the matching release comes once the scene
    // holds it again.
    panel->retain();
    int began = 0;
    auto* l = listen("panel", panel);
    l->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        calls_.push_back("panel:began");
        return ++began == 1;  // claims only the first touch
    };
    touchDown(0, {0, 0});
    // Passing false takes the node out but keeps its listener registered, which is why the second
    // touch still reaches its began handler.
    panel->removeFromParentAndCleanup(false);  // leaves while holding the touch
    // Ends the touch while the panel is out of the scene; the expected list shows that it gets no
    // ended call.
    touchUp(0, {0, 0});
    scene()->addChild(panel);
    panel->release();
    touchDown(0, {0, 0});  // a new touch, not claimed
    touchMove(0, {1, 1});
    touchUp(0, {1, 1});
    EXPECT_EQ(calls_, (std::vector<std::string>{"panel:began", "panel:began"}));
}

TEST_F(TouchDispatch, TheTouchCarriesItsLocationsInDesignUnits) {
    Node* n = child(scene());
    n->setPosition(100, 200);
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](eng::Touch* t, eng::Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), n);
        // The node stands at (100, 200), so the touch at (110, 230) becomes (10, 30) in its own
        // space.
        seen.push_back(n->convertTouchToNodeSpace(t));
        return true;
    };
    // On the first move the start and the previous location are both the point of the press, and
    // the delta is (120 - 110, 240 - 230) = (10, 10).
    l->onTouchMoved = [&](eng::Touch* t, eng::Event*) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getDelta());
        EXPECT_EQ(t->getID(), 7);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    touchDown(7, {110, 230});
    touchMove(7, {120, 240});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 30}, {110, 230}, {110, 230}, {10, 10}}));
}

// Being hidden does not stop touches, but being outside the running scene, paused or disabled
// does. The second half lifts two of those conditions without registering the listeners anew.
TEST_F(TouchDispatch, HiddenNodesGetTouchesNodesOutsideTheSceneDoNot) {
    Node* hidden = child(scene());
    hidden->setVisible(false);
    listen("hidden", hidden, false);
    auto* loose = Node::create();  // never added to the scene
    listen("loose", loose, false);
    Node* paused = child(scene());
    listen("paused", paused, false);
    paused->pause();
    auto* disabled = listen("disabled", child(scene()), false);
    disabled->setEnabled(false);
    touchDown(0, {0, 0});
    EXPECT_EQ(calls_, (std::vector<std::string>{"hidden:began"}));

    calls_.clear();
    scene()->addChild(loose);
    paused->resume();
    touchDown(1, {0, 0});
    // The loose node joined the scene last and so comes first; the disabled listener is still off
    // and stays silent.
    EXPECT_EQ(calls_, (std::vector<std::string>{"loose:began", "paused:began", "hidden:began"}));
}

// Changes made by a handler must take effect within the touch being dispatched: listeners removed
// further down are skipped, the others are still reached, and none is called twice.
TEST_F(TouchDispatch, HandlersMayRemoveListenersAndDestroyNodesWhileATouchIsDispatched) {
    struct Case {
        const char* what;
        // Action 4 removes the handler's own listener and adds the same one again before
        // returning.
        int action;  // 0 remove its own listener, 1 destroy its own node, 2 destroy the next node,
                     // 3 remove every listener of the scene's children
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"remove own listener", 0, {"top:began", "next:began", "last:began"}},
        {"destroy own node", 1, {"top:began", "next:began", "last:began"}},
        {"destroy the next node", 2, {"top:began", "last:began"}},
        {"remove all listeners", 3, {"top:began"}},
        {"remove own listener and add it again", 4, {"top:began", "next:began", "last:began"}},
    };
    for (const auto& c : cases) {
        calls_.clear();
        // Clears away what the previous case left. The nodes are then added bottom to top, so that
        // "top" gets the touch first and can act on the two still waiting.
        scene()->removeAllChildren();
        Node* last = child(scene());
        Node* next = child(scene());
        Node* top = child(scene());
        listen("last", last, false);
        listen("next", next, false);
        auto* l = listen("top", top, false);
        int action = c.action;
        // The closure is stored in the listener it removes, and the tests after a removal still
        // read its captures, so the dispatcher has to keep the listener alive until the handler
        // has returned.
        l->onTouchBegan = [this, l, top, next, action](eng::Touch*, eng::Event*) {
            calls_.push_back("top:began");
            if (action == 0) dispatcher()->removeEventListener(l);
            if (action == 1) top->removeFromParent();
            if (action == 2) next->removeFromParent();
            // The parent is the scene, so with the subtree included this takes the listeners of
            // all three nodes.
            if (action == 3) dispatcher()->removeEventListenersForTarget(top->getParent(), true);
            if (action == 4) {
                dispatcher()->removeEventListener(l);
                dispatcher()->addEventListenerWithSceneGraphPriority(l, top);
            }
            return false;
        };
        step();  // the frame's pool lets go: removing a node now destroys it inside the handler
        touchDown(0, {0, 0});
        EXPECT_EQ(calls_, c.expected) << c.what;
        // Ends the touch so that the next case can start touch 0 afresh.
        touchUp(0, {0, 0});
        if (action == 4) {  // still registered once: one call per touch
            calls_.clear();
            touchDown(1, {0, 0});
            touchUp(1, {0, 0});
            EXPECT_EQ(calls_, c.expected) << c.what;
        }
    }
}

TEST_F(TouchDispatch, RemovingListenersForATargetCanTakeItsSubtree) {
    Node* parent = child(scene());
    Node* kid = child(parent);
    listen("parent", parent, false);
    listen("kid", kid, false);
    // Without the second argument only the node's own listeners go, so the child still hears the
    // touch; passing true takes those of its descendants too.
    dispatcher()->removeEventListenersForTarget(parent);
    touchDown(0, {0, 0});
    EXPECT_EQ(calls_, (std::vector<std::string>{"kid:began"}));
    dispatcher()->removeEventListenersForTarget(parent, true);
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

// --- keys and mouse -----------------------------------------------------------------------

struct KeyCase {
    eng::EventKeyboard::KeyCode key;
    int code;
};

class KeyCodes : public eng_test::EngineFixture, public ::testing::WithParamInterface<KeyCase> {};

// One press and one release must each arrive once, in that order, carrying the plain number the
// table gives.
TEST_P(KeyCodes, ReachTheSceneListenerWithTheEngineNumbers) {
    std::vector<std::pair<int, bool>> seen;
    auto* l = eng::EventListenerKeyboard::create();
    l->onKeyPressed = [&](eng::EventKeyboard::KeyCode k, eng::Event*) {
        seen.push_back({static_cast<int>(k), true});
    };
    l->onKeyReleased = [&](eng::EventKeyboard::KeyCode k, eng::Event*) {
        seen.push_back({static_cast<int>(k), false});
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene());
    keyPress(GetParam().key);
    keyRelease(GetParam().key);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{GetParam().code, true}, {GetParam().code, false}}));
}

using K = eng::EventKeyboard::KeyCode;
// KEY_BACK has no number of its own in this table: it must arrive with the same value as
// KEY_ESCAPE.
INSTANTIATE_TEST_SUITE_P(Table, KeyCodes,
                         ::testing::Values(KeyCase{K::KEY_F1, 47}, KeyCase{K::KEY_F2, 48},
                                           KeyCase{K::KEY_F3, 49}, KeyCase{K::KEY_F4, 50},
                                           KeyCase{K::KEY_F10, 56}, KeyCase{K::KEY_F12, 58},
                                           KeyCase{K::KEY_BACK, static_cast<int>(K::KEY_ESCAPE)}));

// Compares the ends of each block: twelve function keys in a row differ by 11 from first to last,
// ten digits by 9, 26 letters by 25. The less-than checks keep neighbouring blocks apart.
TEST(KeyCodeTable, RunsWithoutGapsOrOverlapsInEachBlock) {
    using E = eng::EventKeyboard::KeyCode;
    auto n = [](E k) { return static_cast<int>(k); };
    EXPECT_EQ(n(E::KEY_F12) - n(E::KEY_F1), 11);
    EXPECT_EQ(n(E::KEY_9) - n(E::KEY_0), 9);
    EXPECT_EQ(n(E::KEY_Z) - n(E::KEY_A), 25);
    EXPECT_EQ(n(E::KEY_KP_9) - n(E::KEY_KP_0), 9);
    EXPECT_LT(n(E::KEY_F12), n(E::KEY_SPACE));
    EXPECT_LT(n(E::KEY_GRAVE), n(E::KEY_0));
    EXPECT_LT(n(E::KEY_9), n(E::KEY_A));
}

TEST_F(TouchDispatch, MouseEventsCarryButtonLocationAndScroll) {
    struct Seen {
        eng::EventMouse::MouseEventType type;
        eng::EventMouse::MouseButton button;
        Vec2 location, start;
        float scrollY;
    };
    std::vector<Seen> seen;
    // One recorder serves all four handlers, so the stored type is what tells the calls apart. It
    // copies the values out and keeps no pointer to the event.
    auto record = [&](eng::EventMouse* e) {
        seen.push_back({e->getMouseEventType(), e->getMouseButton(), e->getLocation(), e->getStartLocation(),
                        e->getScrollY()});
    };
    auto* l = eng::EventListenerMouse::create();
    l->onMouseDown = record;
    l->onMouseUp = record;
    l->onMouseMove = record;
    l->onMouseScroll = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene());
    using B = eng::EventMouse::MouseButton;
    using T = eng::EventMouse::MouseEventType;
    mouseDown({10, 20}, B::BUTTON_RIGHT);
    mouseMove({15, 25}, B::BUTTON_RIGHT);
    mouseUp({15, 25}, B::BUTTON_RIGHT);
    mouseScroll({15, 25}, -1.f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].type, T::MOUSE_DOWN);
    EXPECT_EQ(seen[1].type, T::MOUSE_MOVE);
    EXPECT_EQ(seen[1].button, B::BUTTON_RIGHT);
    EXPECT_EQ(seen[1].location, Vec2(15, 25));
    // The start stays at the point of the press while the location follows the pointer.
    EXPECT_EQ(seen[1].start, Vec2(10, 20));
    EXPECT_EQ(seen[2].type, T::MOUSE_UP);
    EXPECT_EQ(seen[3].type, T::MOUSE_SCROLL);
    EXPECT_FLOAT_EQ(seen[3].scrollY, -1.f);
}
