// The easing curves at their ends and midpoint, and the wrappers around actions: the inner action
// still starts at exactly 0 and lands at exactly 1, and a reversed ease mirrors its curve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/actions/ActionProbe.h"
#include "tests/support/EngineFixture.h"

using eng::EaseKind;

struct CurveCase {
    EaseKind kind;
    float param;
    float atHalf;
};

class EaseCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndPassesTheMidpoint) {
    const auto& c = GetParam();
    EXPECT_EQ(eng::ActionEase::ease(c.kind, 0.f, c.param), 0.f);
    EXPECT_EQ(eng::ActionEase::ease(c.kind, 1.f, c.param), 1.f);
    EXPECT_NEAR(eng::ActionEase::ease(c.kind, 0.5f, c.param), c.atHalf, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurve,
    ::testing::Values(
        CurveCase{EaseKind::RateIn, 2.f, 0.25f}, CurveCase{EaseKind::RateIn, 3.f, 0.125f},
        CurveCase{EaseKind::RateOut, 2.f, 0.70710678f}, CurveCase{EaseKind::RateInOut, 2.f, 0.5f},
        CurveCase{EaseKind::RateInOut, 0.7f, 0.5f}, CurveCase{EaseKind::SineIn, 0.f, 0.29289322f},
        CurveCase{EaseKind::SineOut, 0.f, 0.70710678f}, CurveCase{EaseKind::SineInOut, 0.f, 0.5f},
        CurveCase{EaseKind::QuadraticIn, 0.f, 0.25f}, CurveCase{EaseKind::QuadraticOut, 0.f, 0.75f},
        CurveCase{EaseKind::QuadraticInOut, 0.f, 0.5f}, CurveCase{EaseKind::CubicIn, 0.f, 0.125f},
        CurveCase{EaseKind::CubicOut, 0.f, 0.875f}, CurveCase{EaseKind::CubicInOut, 0.f, 0.5f},
        CurveCase{EaseKind::BackIn, 0.f, -0.0876975f}, CurveCase{EaseKind::BackOut, 0.f, 1.0876975f},
        CurveCase{EaseKind::BackInOut, 0.f, 0.5f}, CurveCase{EaseKind::ElasticIn, 0.3f, -0.015625f},
        CurveCase{EaseKind::ElasticOut, 0.3f, 1.015625f}, CurveCase{EaseKind::ElasticInOut, 0.3f, 0.5f},
        CurveCase{EaseKind::BounceIn, 0.f, 0.234375f}, CurveCase{EaseKind::BounceOut, 0.f, 0.765625f},
        CurveCase{EaseKind::BounceInOut, 0.f, 0.5f}, CurveCase{EaseKind::ExponentialIn, 0.f, 0.03125f},
        CurveCase{EaseKind::ExponentialOut, 0.f, 0.96875f},
        CurveCase{EaseKind::ExponentialInOut, 0.f, 0.5f}));

// --- the wrappers -------------------------------------------------------------------------------

using eng_test::ActionProbe;

class EaseWrapper : public eng_test::ProbeFixture, public ::testing::WithParamInterface<EaseKind> {};

eng::ActionEase* wrapKind(EaseKind kind, eng::ActionInterval* inner) {
    switch (kind) {
        case EaseKind::RateInOut:
            return eng::EaseInOut::create(inner, 0.7f);
        case EaseKind::BackOut:
            return eng::EaseBackOut::create(inner);
        case EaseKind::ElasticInOut:
            return eng::EaseElasticInOut::create(inner, 0.45f);
        case EaseKind::BounceIn:
            return eng::EaseBounceIn::create(inner);
        case EaseKind::ExponentialOut:
            return eng::EaseExponentialOut::create(inner);
        case EaseKind::QuadraticOut:
            return eng::EaseQuadraticActionOut::create(inner);
        default:
            return eng::EaseSineOut::create(inner);
    }
}

TEST_P(EaseWrapper, InnerActionGetsExactlyZeroFirstAndOneLast) {
    eng::Node* node = eng::Node::create();
    scene()->addChild(node);
    auto* ease = wrapKind(GetParam(), ActionProbe::create(1.f, "p", &log));
    ASSERT_NE(ease, nullptr);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1.f);
    node->runAction(ease);
    stepFrames(70);
    ASSERT_FALSE(log.times.empty());
    EXPECT_EQ(log.times.front(), 0.f);
    EXPECT_EQ(log.times.back(), 1.f);
    EXPECT_EQ(log.count("p:stop"), 1);
}

// A curve may touch 1 in floats before the end; the parts of an eased sequence still end once.
TEST_P(EaseWrapper, EasedSequenceEndsEachPartOnce) {
    eng::Node* node = eng::Node::create();
    scene()->addChild(node);
    node->runAction(wrapKind(GetParam(), eng::Sequence::create(ActionProbe::create(0.5f, "a", &log),
                                                               ActionProbe::create(0.5f, "b", &log))));
    stepFrames(70);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"a:start", "a:end", "a:stop", "b:start", "b:end", "b:stop"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EaseWrapper,
                         ::testing::Values(EaseKind::RateInOut, EaseKind::BackOut, EaseKind::ElasticInOut,
                                           EaseKind::BounceIn, EaseKind::ExponentialOut,
                                           EaseKind::QuadraticOut, EaseKind::SineOut));

TEST(EaseWrapperMaking, FailsWithoutAnAction) {
    EXPECT_EQ(eng::EaseBackOut::create(nullptr), nullptr);
}

using EaseReverse = eng_test::EngineFixture;

TEST_F(EaseReverse, MirrorsTheCurveOnTheReversedAction) {
    auto* ease = eng::EaseSineIn::create(eng::MoveBy::create(1.f, eng::Vec2(100.f, 0.f)));
    auto* back = ease->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<eng::EaseSineOut*>(back), nullptr);
    auto* rate = eng::EaseIn::create(eng::MoveBy::create(1.f, eng::Vec2()), 4.f)->reverse();
    ASSERT_NE(dynamic_cast<eng::EaseIn*>(rate), nullptr);
    EXPECT_FLOAT_EQ(rate->getParam(), 0.25f);

    eng::Node* node = eng::Node::create();
    scene()->addChild(node);
    node->runAction(eng::Sequence::create(ease, back));
    step();
    step(1.f);
    step(0.5f);  // halfway back, on the sine-out curve
    EXPECT_NEAR(node->getPositionX(), 100.f - 100.f * 0.70710678f, 1e-3f);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
}
