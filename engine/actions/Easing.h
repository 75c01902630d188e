#pragma once

namespace eng {

// The easing curves: each maps the linear time t in [0, 1] to the eased time, 0 at t = 0 and 1 at
// t = 1. Back and elastic curves overshoot in between; bounce curves bounce against 0 or 1.
namespace easing {

float rateIn(float t, float rate);     // t^rate
float rateOut(float t, float rate);    // t^(1/rate)
float rateInOut(float t, float rate);  // rateIn for the first half, its mirror for the second
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

}  // namespace easing
}  // namespace eng
