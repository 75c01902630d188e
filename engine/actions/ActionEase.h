#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

// The easing curves an ActionEase can apply (see Easing.h).
enum class EaseKind {
    RateIn,
    RateOut,
    RateInOut,  // the parameter is the rate
    SineIn,
    SineOut,
    SineInOut,
    QuadraticIn,
    QuadraticOut,
    QuadraticInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,  // the parameter is the period
    BounceIn,
    BounceOut,
    BounceInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
};

// The parameter a curve takes when none is given: rate 2, period 0.3; the others take none.
constexpr float defaultEaseParam(EaseKind kind) {
    return kind == EaseKind::RateIn || kind == EaseKind::RateOut || kind == EaseKind::RateInOut ? 2.f
           : kind == EaseKind::ElasticIn || kind == EaseKind::ElasticOut || kind == EaseKind::ElasticInOut
               ? 0.3f
               : 0.f;
}

// Runs an interval action (the game's own ones too) on an eased clock: same duration, its update(t)
// is given the curve's value at t. The inner action still gets exactly 0 first and 1 last.
// The named wrappers (EaseSineOut, EaseBackOut, ...) are in EaseOf.h.
class ActionEase : public ActionInterval {
public:
    bool init(EaseKind kind, ActionInterval* action, float param);

    ActionInterval* getInnerAction() const { return inner_; }
    EaseKind getKind() const { return kind_; }
    float getParam() const { return param_; }  // the rate or period, for the curves that take one

    static float ease(EaseKind kind, float t, float param);  // 0 and 1 at the ends, exactly

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override;    // null when the inner action cannot be copied
    ActionEase* reverse() const override;  // the mirrored curve on the reversed action

    ~ActionEase() override;

protected:
    ActionEase() = default;

    ActionInterval* inner_ = nullptr;  // held
    EaseKind kind_ = EaseKind::RateIn;
    float param_ = 0.f;
};

}  // namespace eng
