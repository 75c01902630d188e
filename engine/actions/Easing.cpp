/*
 * Computes the easing curves as stateless functions of t. In-out versions double t, run an "in"
 * shape at half height up to the middle, and finish with its mirror, the halves meeting at 0.5.
 */
#include "engine/actions/Easing.h"

#include <cmath>

#include "engine/base/Geometry.h"

namespace eng {
namespace easing {

namespace {
constexpr float kBackOvershoot = 1.70158f;
// Larger because backInOut halves its output: it still dips to about -0.1, as backIn does.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
}  // namespace

float rateIn(float t, float rate) {
    return std::pow(t, rate);
}

float rateOut(float t, float rate) {
    // A zero rate would divide by zero, so it yields 1 for any t.
    return rate != 0.f ? std::pow(t, 1.f / rate) : 1.f;
}

float rateInOut(float t, float rate) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

float sineIn(float t) {
    return 1.f - std::cos(t * kPi / 2.f);
}

float sineOut(float t) {
    return std::sin(t * kPi / 2.f);
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

float quadraticIn(float t) {
    return t * t;
}

float quadraticOut(float t) {
    return -t * (t - 2.f);
}

float quadraticInOut(float t) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * t * t;
    t -= 1.f;
    return -0.5f * (t * (t - 2.f) - 1.f);
}

float cubicIn(float t) {
    return t * t * t;
}

float cubicOut(float t) {
    t -= 1.f;
    return t * t * t + 1.f;
}

float cubicInOut(float t) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * t * t * t;
    t -= 2.f;
    return 0.5f * (t * t * t + 2.f);
}

float backIn(float t) {
    const float s = kBackOvershoot;
    // Negative until t = s / (s + 1), about 0.63, which makes the pull back before the move.
    return t * t * ((s + 1.f) * t - s);
}

float backOut(float t) {
    const float s = kBackOvershoot;
    t -= 1.f;
    return t * t * ((s + 1.f) * t + s) + 1.f;
}

float backInOut(float t) {
    const float s = kBackInOutOvershoot;
    t *= 2.f;
    if (t < 1.f) return 0.5f * t * t * ((s + 1.f) * t - s);
    t -= 2.f;
    return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}

// Elastic curves: a sine of the given period under an exponential envelope.
float elasticIn(float t, float period) {
    // Pins the ends, where the envelope would leave about 0.001, and keeps a period of zero or
    // less out of the division: the curve is then a jump to 1 just after t = 0.
    if (t <= 0.f || t >= 1.f || period <= 0.f) return t <= 0.f ? 0.f : 1.f;
    const float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
}

float elasticOut(float t, float period) {
    if (t <= 0.f || t >= 1.f || period <= 0.f) return t <= 0.f ? 0.f : 1.f;
    // A quarter-period shift makes the sine -1 at t = 0, so the curve leaves from 0 without a
    // jump.
    const float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}

float elasticInOut(float t, float period) {
    if (t <= 0.f || t >= 1.f || period <= 0.f) return t <= 0.f ? 0.f : 1.f;
    const float s = period / 4.f;
    // Re-centred to run from -1 to 1; at 0 the wave is -1 and both branches give 0.5.
    t = t * 2.f - 1.f;
    const float wave = std::sin((t - s) * 2.f * kPi / period);
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * wave;
    return std::pow(2.f, -10.f * t) * wave * 0.5f + 1.f;
}

float bounceOut(float t) {
    // Four parabolas that meet at 1, where t is 1, 2 and 2.5 over 2.75; the dips between bottom
    // out at 0.75, 0.9375 and 0.984375.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    return 1.f - bounceOut(1.f - t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(t * 2.f);
    return 0.5f * bounceOut(t * 2.f - 1.f) + 0.5f;
}

float exponentialIn(float t) {
    // The power alone would give 2^-10, not 0, at t = 0.
    return t <= 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f));
}

float exponentialOut(float t) {
    return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
}

float exponentialInOut(float t) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}

}  // namespace easing
}  // namespace eng
