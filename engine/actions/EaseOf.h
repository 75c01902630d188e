#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

// An easing wrapper of one fixed curve; the names below are the ones the game uses,
// e.g. EaseBackOut::create(ScaleTo::create(0.3f, 1.f)) or EaseInOut::create(bezier, 0.7f).
template <EaseKind K>
class EaseOf : public ActionEase {
public:
    // Null when there is no action to ease. The parameter is the rate or the period.
    static EaseOf* create(ActionInterval* action, float param = defaultEaseParam(K)) {
        return createAutoreleased<EaseOf>(K, action, param);
    }

    EaseOf* clone() const override {
        ActionInterval* copy = inner_->clone();
        return copy ? create(copy, param_) : nullptr;
    }
};

using EaseIn = EaseOf<EaseKind::RateIn>;
using EaseOut = EaseOf<EaseKind::RateOut>;
using EaseInOut = EaseOf<EaseKind::RateInOut>;
using EaseSineIn = EaseOf<EaseKind::SineIn>;
using EaseSineOut = EaseOf<EaseKind::SineOut>;
using EaseSineInOut = EaseOf<EaseKind::SineInOut>;
using EaseQuadraticActionIn = EaseOf<EaseKind::QuadraticIn>;
using EaseQuadraticActionOut = EaseOf<EaseKind::QuadraticOut>;
using EaseQuadraticActionInOut = EaseOf<EaseKind::QuadraticInOut>;
using EaseCubicActionIn = EaseOf<EaseKind::CubicIn>;
using EaseCubicActionOut = EaseOf<EaseKind::CubicOut>;
using EaseCubicActionInOut = EaseOf<EaseKind::CubicInOut>;
using EaseBackIn = EaseOf<EaseKind::BackIn>;
using EaseBackOut = EaseOf<EaseKind::BackOut>;
using EaseBackInOut = EaseOf<EaseKind::BackInOut>;
using EaseElasticIn = EaseOf<EaseKind::ElasticIn>;
using EaseElasticOut = EaseOf<EaseKind::ElasticOut>;
using EaseElasticInOut = EaseOf<EaseKind::ElasticInOut>;
using EaseBounceIn = EaseOf<EaseKind::BounceIn>;
using EaseBounceOut = EaseOf<EaseKind::BounceOut>;
using EaseBounceInOut = EaseOf<EaseKind::BounceInOut>;
using EaseExponentialIn = EaseOf<EaseKind::ExponentialIn>;
using EaseExponentialOut = EaseOf<EaseKind::ExponentialOut>;
using EaseExponentialInOut = EaseOf<EaseKind::ExponentialInOut>;

}  // namespace eng
