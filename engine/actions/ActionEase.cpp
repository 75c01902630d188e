/*
 * Bends the clock of another interval action by passing its progress through a curve before
 * handing it on. The wrapper does the timekeeping: ActionInterval::step works out t, update() maps
 * it with ease(), and the inner action gets only the result, so its own step() isn't called from
 * here and its elapsed time doesn't advance. init() must have succeeded before an ease is started,
 * stopped, updated, copied or reversed, as those use inner_ without a check. Copies and reversals
 * are rebuilt through makeEase(), which keeps the wrapper classes concrete.
 */
#include "engine/actions/ActionEase.h"

#include "engine/actions/EaseOf.h"
#include "engine/actions/Easing.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// A wrapper of the named kind, so a reversed or copied ease is the same class as one made by name.
ActionEase* makeEase(EaseKind kind, ActionInterval* action, float param) {
    switch (kind) {
        case EaseKind::RateIn:
            return EaseIn::create(action, param);
        case EaseKind::RateOut:
            return EaseOut::create(action, param);
        case EaseKind::RateInOut:
            return EaseInOut::create(action, param);
        case EaseKind::SineIn:
            return EaseSineIn::create(action, param);
        case EaseKind::SineOut:
            return EaseSineOut::create(action, param);
        case EaseKind::SineInOut:
            return EaseSineInOut::create(action, param);
        case EaseKind::QuadraticIn:
            return EaseQuadraticActionIn::create(action, param);
        case EaseKind::QuadraticOut:
            return EaseQuadraticActionOut::create(action, param);
        case EaseKind::QuadraticInOut:
            return EaseQuadraticActionInOut::create(action, param);
        case EaseKind::CubicIn:
            return EaseCubicActionIn::create(action, param);
        case EaseKind::CubicOut:
            return EaseCubicActionOut::create(action, param);
        case EaseKind::CubicInOut:
            return EaseCubicActionInOut::create(action, param);
        case EaseKind::BackIn:
            return EaseBackIn::create(action, param);
        case EaseKind::BackOut:
            return EaseBackOut::create(action, param);
        case EaseKind::BackInOut:
            return EaseBackInOut::create(action, param);
        case EaseKind::ElasticIn:
            return EaseElasticIn::create(action, param);
        case EaseKind::ElasticOut:
            return EaseElasticOut::create(action, param);
        case EaseKind::ElasticInOut:
            return EaseElasticInOut::create(action, param);
        case EaseKind::BounceIn:
            return EaseBounceIn::create(action, param);
        case EaseKind::BounceOut:
            return EaseBounceOut::create(action, param);
        case EaseKind::BounceInOut:
            return EaseBounceInOut::create(action, param);
        case EaseKind::ExponentialIn:
            return EaseExponentialIn::create(action, param);
        case EaseKind::ExponentialOut:
            return EaseExponentialOut::create(action, param);
        case EaseKind::ExponentialInOut:
            return EaseExponentialInOut::create(action, param);
    }
    // Reached only by a value outside the enum, since each listed kind returns above.
    return nullptr;
}

// Played backwards an ease-in reads as an ease-out and the other way round; in-out stays.
EaseKind mirrored(EaseKind kind) {
    switch (kind) {
        case EaseKind::SineIn:
            return EaseKind::SineOut;
        case EaseKind::SineOut:
            return EaseKind::SineIn;
        case EaseKind::QuadraticIn:
            return EaseKind::QuadraticOut;
        case EaseKind::QuadraticOut:
            return EaseKind::QuadraticIn;
        case EaseKind::CubicIn:
            return EaseKind::CubicOut;
        case EaseKind::CubicOut:
            return EaseKind::CubicIn;
        case EaseKind::BackIn:
            return EaseKind::BackOut;
        case EaseKind::BackOut:
            return EaseKind::BackIn;
        case EaseKind::ElasticIn:
            return EaseKind::ElasticOut;
        case EaseKind::ElasticOut:
            return EaseKind::ElasticIn;
        case EaseKind::BounceIn:
            return EaseKind::BounceOut;
        case EaseKind::BounceOut:
            return EaseKind::BounceIn;
        case EaseKind::ExponentialIn:
            return EaseKind::ExponentialOut;
        case EaseKind::ExponentialOut:
            return EaseKind::ExponentialIn;
        // The rate kinds land here along with the in-out ones. RateIn and RateOut aren't swapped
        // because reverse() inverts their rate instead; swapping them as well would change the
        // curve twice.
        default:
            return kind;
    }
}

}  // namespace

ActionEase::~ActionEase() {
    ENG_SAFE_RELEASE(inner_);
}

bool ActionEase::init(EaseKind kind, ActionInterval* action, float param) {
    // Refused before anything is stored, so on a new object inner_ stays null and the destructor
    // has nothing to release.
    if (!action) {
        log("ActionEase: no action to ease");
        return false;
    }
    inner_ = action;
    // Held for the wrapper's whole life, since start, update and copy go through it; the
    // destructor gives it back.
    inner_->retain();
    kind_ = kind;
    param_ = param;
    // The duration is read once here: a 2 second action gives a 2 second ease, and a later change
    // to the inner duration isn't followed.
    return initWithDuration(action->getDuration());
}

float ActionEase::ease(EaseKind kind, float t, float param) {
    // The ends are exact so the inner action starts and lands exactly; values outside [0, 1] (from
    // an outer overshooting ease) go through the curve.
    if (t == 0.f) return 0.f;
    // Exactly 1 skips the curve and any rounding in it, while 1.1 from an outer ease is caught by
    // neither test and is curved.
    if (t == 1.f) return 1.f;
    switch (kind) {
        case EaseKind::RateIn:
            return easing::rateIn(t, param);
        case EaseKind::RateOut:
            return easing::rateOut(t, param);
        case EaseKind::RateInOut:
            return easing::rateInOut(t, param);
        case EaseKind::SineIn:
            return easing::sineIn(t);
        case EaseKind::SineOut:
            return easing::sineOut(t);
        case EaseKind::SineInOut:
            return easing::sineInOut(t);
        case EaseKind::QuadraticIn:
            return easing::quadraticIn(t);
        case EaseKind::QuadraticOut:
            return easing::quadraticOut(t);
        case EaseKind::QuadraticInOut:
            return easing::quadraticInOut(t);
        case EaseKind::CubicIn:
            return easing::cubicIn(t);
        case EaseKind::CubicOut:
            return easing::cubicOut(t);
        case EaseKind::CubicInOut:
            return easing::cubicInOut(t);
        case EaseKind::BackIn:
            return easing::backIn(t);
        case EaseKind::BackOut:
            return easing::backOut(t);
        case EaseKind::BackInOut:
            return easing::backInOut(t);
        case EaseKind::ElasticIn:
            return easing::elasticIn(t, param);
        case EaseKind::ElasticOut:
            return easing::elasticOut(t, param);
        case EaseKind::ElasticInOut:
            return easing::elasticInOut(t, param);
        case EaseKind::BounceIn:
            return easing::bounceIn(t);
        case EaseKind::BounceOut:
            return easing::bounceOut(t);
        case EaseKind::BounceInOut:
            return easing::bounceInOut(t);
        case EaseKind::ExponentialIn:
            return easing::exponentialIn(t);
        case EaseKind::ExponentialOut:
            return easing::exponentialOut(t);
        case EaseKind::ExponentialInOut:
            return easing::exponentialInOut(t);
    }
    return t;
}

void ActionEase::startWithTarget(Node* target) {
    // The inner action is started on the same node but isn't registered with the manager, so this
    // is the start that update() relies on.
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // In reverse order of the start, so the inner action is stopped while the wrapper still has
    // its target.
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // step() has limited t to 0 through 1, but a back or elastic curve can go past either end in
    // between, so the inner update must cope with values such as -0.1 or 1.1.
    inner_->update(ease(kind_, t, param_));
}

ActionEase* ActionEase::clone() const {
    // The inner action is copied too, as sharing it would let two eases start and move one object
    // on two nodes.
    ActionInterval* copy = inner_->clone();
    return copy ? makeEase(kind_, copy, param_) : nullptr;
}

ActionEase* ActionEase::reverse() const {
    ActionInterval* back = inner_->reverse();
    if (!back) return nullptr;
    float param = param_;
    // t^r backwards is t^(1/r).
    if ((kind_ == EaseKind::RateIn || kind_ == EaseKind::RateOut) && param != 0.f) param = 1.f / param;
    // A rate of 4 becomes 0.25, and reversing again gives 4 back. The zero test above avoids a
    // division by zero, and RateInOut keeps both its kind and its rate.
    return makeEase(mirrored(kind_), back, param);
}

}  // namespace eng
