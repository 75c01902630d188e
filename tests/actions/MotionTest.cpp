// What each action does to its node halfway and at the end (exactly there at the end), the
// Bézier and spline paths, and the game's own kinds of timed action built on the engine's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using eng::Color3B;
using eng::Node;
using eng::Vec2;

namespace {

// The state of a node an action can change.
struct Look {
    // Defaults to the origin; the fields below default to a plain, fully visible node, so a case
    // only has to name what its action touches.
    Vec2 position;
    float scaleX = 1.f, scaleY = 1.f;
    float rotation = 0.f;
    // Kept as an int, wider than the node's own byte, so the test narrows it with a cast when it
    // sets the node up.
    int opacity = 255;
    Color3B color = Color3B::WHITE;
    bool visible = true;
};

// The braces fill Look by position, so this list has to keep the order of Look's fields; a field
// added in the middle there must be added at the same place here.
Look lookOf(const Node* n) {
    return {n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(),
            n->getOpacity(),  n->getColor(),  n->isVisible()};
}

// Positions and rotations may be off by 1e-3 and scales by 1e-5, since halfway values come from
// float arithmetic. Opacity, colour and visibility are compared exactly, so a different rounding
// of a fade shows up as a failure.
void expectLook(const Look& got, const Look& want, const char* what, const char* when) {
    EXPECT_NEAR(got.position.x, want.position.x, 1e-3f) << what << " " << when;
    EXPECT_NEAR(got.position.y, want.position.y, 1e-3f) << what << " " << when;
    EXPECT_NEAR(got.scaleX, want.scaleX, 1e-5f) << what << " " << when;
    EXPECT_NEAR(got.scaleY, want.scaleY, 1e-5f) << what << " " << when;
    EXPECT_NEAR(got.rotation, want.rotation, 1e-3f) << what << " " << when;
    EXPECT_EQ(got.opacity, want.opacity) << what << " " << when;
    EXPECT_EQ(got.color, want.color) << what << " " << when;
    EXPECT_EQ(got.visible, want.visible) << what << " " << when;
}

// Everything except the position keeps Look's defaults, which suits the actions that only move a
// node.
Look at(float x, float y) {
    Look l;
    l.position = {x, y};
    return l;
}
// Takes the look by value, so the change is made to a copy and a shared start such as kStart stays
// as it was for the other cases.
Look with(Look l, std::function<void(Look&)> change) {
    change(l);
    return l;
}

}  // namespace

// The cases are built when the tests are registered, before a fixture exists. Each therefore
// carries a function that makes the action, called only once the test has its scene and node.
struct MotionCase {
    const char* what;
    std::function<eng::Action*()> make;  // lasts 1 s (or is instant)
    Look from, half, end;
};

class Motion : public eng_test::EngineFixture, public ::testing::WithParamInterface<MotionCase> {};

// Puts the node into the start state, runs the action and compares the whole look twice. Because
// every field is compared, an action that also disturbs something it should leave alone fails too.
TEST_P(Motion, ChangesTheNodeAndLandsExactly) {
    const auto& c = GetParam();
    Node* node = Node::create();
    scene()->addChild(node);
    node->setPosition(c.from.position);
    node->setScale(c.from.scaleX, c.from.scaleY);
    node->setRotation(c.from.rotation);
    node->setOpacity(static_cast<uint8_t>(c.from.opacity));
    node->setColor(c.from.color);
    node->setVisible(c.from.visible);
    node->runAction(c.make());
    // This step only starts the action and adds nothing to its elapsed time; that is why the 0.5 s
    // step after it lands on exactly half of the 1 s duration.
    step();
    step(0.5f);
    expectLook(lookOf(node), c.half, c.what, "halfway");
    step(0.5f);
    Look end = lookOf(node);
    expectLook(end, c.end, c.what, "at the end");
    // A start plus a rounded difference can miss a target such as 110.3 by a last bit. The near
    // comparison above would let that pass, so position and rotation are compared again without
    // tolerance.
    EXPECT_EQ(end.position, c.end.position) << c.what;  // exactly, not nearly
    EXPECT_EQ(end.rotation, c.end.rotation) << c.what;
    // A finished action must have left the node by the very step that completes it, instant
    // actions included.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what;
}

const Look kStart = at(10.f, 20.f);

INSTANTIATE_TEST_SUITE_P(
    Actions, Motion,
    ::testing::Values(
        MotionCase{"MoveTo", [] { return eng::MoveTo::create(1.f, Vec2(110.3f, 220.7f)); }, kStart,
                   at(60.15f, 120.35f), at(110.3f, 220.7f)},
        MotionCase{"MoveBy", [] { return eng::MoveBy::create(1.f, Vec2(100.f, -20.f)); }, kStart, at(60.f, 10.f),
                   at(110.f, 0.f)},
        MotionCase{"ScaleTo uniform", [] { return eng::ScaleTo::create(1.f, 3.f); }, kStart,
                   with(kStart, [](Look& l) { l.scaleX = l.scaleY = 2.f; }),
                   with(kStart, [](Look& l) { l.scaleX = l.scaleY = 3.f; })},
        MotionCase{"ScaleTo per axis", [] { return eng::ScaleTo::create(1.f, 2.f, 0.5f); }, kStart,
                   with(kStart, [](Look& l) { l.scaleX = 1.5f, l.scaleY = 0.75f; }),
                   with(kStart, [](Look& l) { l.scaleX = 2.f, l.scaleY = 0.5f; })},
        MotionCase{"ScaleBy", [] { return eng::ScaleBy::create(1.f, 3.f); },
                   with(kStart, [](Look& l) { l.scaleX = l.scaleY = 2.f; }),
                   with(kStart, [](Look& l) { l.scaleX = l.scaleY = 4.f; }),
                   with(kStart, [](Look& l) { l.scaleX = l.scaleY = 6.f; })},
        MotionCase{"RotateTo across 0", [] { return eng::RotateTo::create(1.f, 10.f); },
                   with(kStart, [](Look& l) { l.rotation = 350.f; }),
                   with(kStart, [](Look& l) { l.rotation = 360.f; }),
                   with(kStart, [](Look& l) { l.rotation = 10.f; })},
        MotionCase{"RotateTo 0 after turns", [] { return eng::RotateTo::create(1.f, 0.f); },
                   with(kStart, [](Look& l) { l.rotation = 1085.f; }),
                   with(kStart, [](Look& l) { l.rotation = 1082.5f; }), kStart},
        MotionCase{"RotateBy", [] { return eng::RotateBy::create(1.f, 360.f); }, kStart,
                   with(kStart, [](Look& l) { l.rotation = 180.f; }),
                   with(kStart, [](Look& l) { l.rotation = 360.f; })},
        MotionCase{"FadeTo", [] { return eng::FadeTo::create(1.f, 55); }, kStart,
                   with(kStart, [](Look& l) { l.opacity = 155; }), with(kStart, [](Look& l) { l.opacity = 55; })},
        MotionCase{"FadeOut", [] { return eng::FadeOut::create(1.f); }, kStart,
                   with(kStart, [](Look& l) { l.opacity = 127; }), with(kStart, [](Look& l) { l.opacity = 0; })},
        MotionCase{"FadeIn", [] { return eng::FadeIn::create(1.f); }, with(kStart, [](Look& l) { l.opacity = 0; }),
                   with(kStart, [](Look& l) { l.opacity = 127; }), kStart},
        MotionCase{"TintTo", [] { return eng::TintTo::create(1.f, 55, 155, 255); }, kStart,
                   with(kStart, [](Look& l) { l.color = Color3B(155, 205, 255); }),
                   with(kStart, [](Look& l) { l.color = Color3B(55, 155, 255); })},
        MotionCase{"TintBy", [] { return eng::TintBy::create(1.f, -100, 0, 50); },
                   with(kStart, [](Look& l) { l.color = Color3B(200, 100, 100); }),
                   with(kStart, [](Look& l) { l.color = Color3B(150, 100, 125); }),
                   with(kStart, [](Look& l) { l.color = Color3B(100, 100, 150); })},
        MotionCase{"JumpBy", [] { return eng::JumpBy::create(1.f, Vec2(100.f, 0.f), 50.f, 1); }, kStart,
                   at(60.f, 70.f), at(110.f, 20.f)},
        MotionCase{"JumpTo two hops", [] { return eng::JumpTo::create(1.f, Vec2(50.f, 50.f), 30.f, 2); }, kStart,
                   at(30.f, 35.f), at(50.f, 50.f)},
        MotionCase{"BezierTo",
                   [] {
                       // The end point comes first, then the two controls. In the middle the
                       // weights are 1, 3, 3 and 1 eighths, so x = (10 + 30 + 330 + 110.1) / 8 =
                       // 60.0125 and y = (20 + 360 + 360 + 20.3) / 8 = 95.0375.
                       return eng::BezierTo::create(1.f, {Vec2(110.1f, 20.3f), Vec2(10.f, 120.f), Vec2(110.f, 120.f)});
                   },
                   kStart, at(60.0125f, 95.0375f), at(110.1f, 20.3f)},
        MotionCase{"BezierBy",
                   [] { return eng::BezierBy::create(1.f, {Vec2(100.f, 0.f), Vec2(0.f, 100.f), Vec2(100.f, 100.f)}); },
                   kStart, at(60.f, 95.f), at(110.f, 20.f)},
        MotionCase{"CardinalSplineTo through its middle point",
                   [] {
                       // Three points make two stretches of equal time, so half the duration falls
                       // exactly on the middle point. The first point equals the node's start
                       // position.
                       return eng::CardinalSplineTo::create(
                           1.f, {Vec2(10.f, 20.f), Vec2(60.f, 70.f), Vec2(110.3f, 20.1f)}, 0.f);
                   },
                   kStart, at(60.f, 70.f), at(110.3f, 20.1f)},
        MotionCase{"CardinalSplineBy",
                   [] {
                       // These points are offsets from where the node starts: the middle one gives
                       // (10 + 50, 20 + 50) = (60, 70). The tension differs from the case above,
                       // yet the middle point is still met.
                       return eng::CardinalSplineBy::create(1.f, {Vec2(0.f, 0.f), Vec2(50.f, 50.f), Vec2(100.f, 0.f)},
                                                            0.5f);
                   },
                   kStart, at(60.f, 70.f), at(110.f, 20.f)},
        MotionCase{"Hide", [] { return eng::Hide::create(); }, kStart,
                   with(kStart, [](Look& l) { l.visible = false; }), with(kStart, [](Look& l) { l.visible = false; })},
        MotionCase{"Show", [] { return eng::Show::create(); }, with(kStart, [](Look& l) { l.visible = false; }),
                   kStart, kStart},
        MotionCase{"ToggleVisibility", [] { return eng::ToggleVisibility::create(); }, kStart,
                   with(kStart, [](Look& l) { l.visible = false; }), with(kStart, [](Look& l) { l.visible = false; })},
        MotionCase{"Place", [] { return eng::Place::create(Vec2(-5.f, 7.f)); }, kStart, at(-5.f, 7.f),
                   at(-5.f, 7.f)}));

// --- paths --------------------------------------------------------------------------------------

TEST(BezierPath, FollowsTheCubicThroughItsControls) {
    const Vec2 p0(0.f, 0.f), c1(0.f, 100.f), c2(100.f, 100.f), p3(100.f, 0.f);
    EXPECT_EQ(eng::BezierBy::pointAt(p0, c1, c2, p3, 0.f), p0);
    EXPECT_EQ(eng::BezierBy::pointAt(p0, c1, c2, p3, 1.f), p3);
    // A quarter of the way tells the two controls apart, which the middle cannot. With c1 and c2
    // swapped x would be 43.75 here, but 50 at the middle either way.
    const Vec2 quarter = eng::BezierBy::pointAt(p0, c1, c2, p3, 0.25f);
    EXPECT_FLOAT_EQ(quarter.x, 15.625f);  // 3·(3/4)·(1/4)²·100 + (1/4)³·100
    EXPECT_FLOAT_EQ(quarter.y, 56.25f);   // 3·(3/4)²·(1/4)·100 + 3·(3/4)·(1/4)²·100
}

// Tension may bend the curve between the points but must not move it off them, so the same points
// are tried with three tensions.
TEST(SplinePath, PassesThroughEveryPoint) {
    const std::vector<Vec2> points{{0.f, 0.f}, {30.f, 40.f}, {60.f, -10.f}, {100.f, 0.f}};
    for (float tension : {0.f, 0.2f, 0.5f}) {
        for (size_t i = 0; i < points.size(); ++i) {
            // Time is shared equally between the stretches whatever their length: four points are
            // met at 0, 1/3, 2/3 and 1. The thirds are not exact in a float, hence the tolerance
            // below.
            const float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            const Vec2 p = eng::CardinalSplineTo::pointAt(points, tension, t);
            EXPECT_NEAR(p.x, points[i].x, 1e-3f) << "tension " << tension << " point " << i;
            EXPECT_NEAR(p.y, points[i].y, 1e-3f) << "tension " << tension << " point " << i;
        }
    }
}

// Fewer than two points leave no stretch to move along, so create gives null and the caller has to
// check for it. Two points are the smallest path accepted.
TEST(SplinePath, NeedsTwoPoints) {
    EXPECT_EQ(eng::CardinalSplineTo::create(1.f, {}, 0.2f), nullptr);
    EXPECT_EQ(eng::CardinalSplineTo::create(1.f, {Vec2(1.f, 1.f)}, 0.2f), nullptr);
    EXPECT_EQ(eng::CardinalSplineBy::create(1.f, {Vec2(1.f, 1.f)}, 0.2f), nullptr);
    auto* two = eng::CardinalSplineTo::create(1.f, {Vec2(), Vec2(1.f, 1.f)}, 0.2f);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getPoints().size(), 2u);
}

// --- the game's own timed actions, built on the engine's ----------------------------------------

namespace {

// Turns its node by an angle and reports every step, overriding only startWithTarget and update.
class SpinBy : public eng::ActionInterval {
public:
    // The angle and the callback are stored before the action is handed out, and autorelease
    // leaves ownership to whoever runs it. An empty callback is allowed.
    static SpinBy* create(float duration, float degrees, std::function<void(float)> onStep) {
        auto* a = new SpinBy();
        a->initWithDuration(duration);
        a->delta_ = degrees;
        a->onStep_ = std::move(onStep);
        a->autorelease();
        return a;
    }
    // The base call comes first so that the target is set by the time update asks for it. The
    // start angle is read here and not in create, because the node may have turned between making
    // the action and running it.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        start_ = target->getRotation();
    }
    // The angle is worked out from the start each time rather than added up, so rounding does not
    // build up over the steps and t = 1 gives start plus delta. The callback gets the angle read
    // back from the node, after it was set.
    void update(float t) override {
        getTarget()->setRotation(start_ + delta_ * t);
        if (onStep_) onStep_(getTarget()->getRotation());
    }

private:
    float start_ = 0.f, delta_ = 0.f;
    std::function<void(float)> onStep_;
};

// A spline move that also turns its node to face where it goes, overriding only update.
class FacingSpline : public eng::CardinalSplineTo {
public:
    static FacingSpline* create(float duration, const std::vector<Vec2>& points, float tension) {
        auto* a = new FacingSpline();
        // Too few points make the init fail. The object is not yet in the autorelease pool at that
        // moment, so it is deleted directly.
        if (!a->initWithDuration(duration, points, tension)) {
            delete a;
            return nullptr;
        }
        a->autorelease();
        return a;
    }
    // Lets the engine's spline move the node, then takes the heading from the difference between
    // the positions before and after. The heading is thus that of the last step taken, not the
    // curve's exact tangent.
    void update(float t) override {
        const Vec2 before = getTarget()->getPosition();
        CardinalSplineTo::update(t);
        const Vec2 now = getTarget()->getPosition();
        // Without movement there is no heading: atan2(0, 0) gives 0 and would turn the node to 90
        // degrees. This happens on the first update when the node already stands on the first
        // point.
        if (now == before) return;
        const float heading = std::atan2(now.y - before.y, now.x - before.x);
        // atan2 counts counterclockwise from the right, node rotation clockwise from up. Moving
        // right is 90 - 0 = 90, moving up is 90 - 90 = 0, and moving left is 90 - 180 = -90.
        getTarget()->setRotation(90.f - eng::radiansToDegrees(heading));
    }
};

}  // namespace

using GameActions = eng_test::EngineFixture;

// Checks that an action which overrides only two methods still works when an ease wraps it and a
// sequence holds that ease.
TEST_F(GameActions, OwnTimedActionRunsEasedAndInSequences) {
    Node* node = Node::create();
    scene()->addChild(node);
    std::vector<float> reported;
    bool after = false;
    auto* spin = SpinBy::create(1.f, 720.f, [&](float r) { reported.push_back(r); });
    // SpinBy supplies neither clone nor reverse, so both give null. The ease and the sequence
    // below therefore have to run the very object they are given, without needing a copy.
    EXPECT_EQ(spin->clone(), nullptr);
    EXPECT_EQ(spin->reverse(), nullptr);
    node->runAction(eng::Sequence::create(eng::EaseQuadraticActionOut::create(spin),
                                          eng::CallFunc::create([&] { after = true; })));
    step();
    step(0.5f);
    // The quadratic ease-out maps t = 0.5 to 1 - 0.5² = 0.75, so the node is at 540 degrees, not
    // 360.
    EXPECT_FLOAT_EQ(node->getRotation(), 720.f * 0.75f);
    step(0.5f);
    EXPECT_EQ(node->getRotation(), 720.f);
    // The callback takes no time of its own and runs in the same step that finishes the spin.
    EXPECT_TRUE(after);
    // The starting step already calls update with t = 0, so the first report is the untouched
    // angle and the last is the full turn.
    EXPECT_EQ(reported.front(), 0.f);
    EXPECT_EQ(reported.back(), 720.f);
}

// The node starts at the origin and heads for the given point; the rotation is the one expected on
// the way, in degrees clockwise from up.
struct FacingCase {
    Vec2 to;
    float rotation;
};

class FacingSplineMove : public eng_test::EngineFixture, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingSplineMove, FacesWhereItGoes) {
    Node* node = Node::create();
    scene()->addChild(node);
    // The middle point lies on the straight line to the end, so the heading is the same all the
    // way and any moment before the end can be checked.
    auto* move = FacingSpline::create(1.f, {Vec2(), GetParam().to * 0.5f, GetParam().to}, 0.2f);
    ASSERT_NE(move, nullptr);
    node->runAction(move);
    step();
    step(0.25f);
    EXPECT_NEAR(node->getRotation(), GetParam().rotation, 1e-3f);
    // Runs past the end, 1.25 s in all for a 1 s action. The surplus must not carry the node
    // beyond its last point.
    step(1.f);
    EXPECT_EQ(node->getPosition(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Headings, FacingSplineMove,
                         ::testing::Values(FacingCase{Vec2(100.f, 0.f), 90.f},
                                           FacingCase{Vec2(0.f, 100.f), 0.f},
                                           FacingCase{Vec2(-100.f, 0.f), -90.f}));

// The null from the failed init has to come through the subclass's own create.
TEST(FacingSplineMaking, FailsLikeTheEnginesSpline) {
    EXPECT_EQ(FacingSpline::create(1.f, {Vec2()}, 0.2f), nullptr);
}
