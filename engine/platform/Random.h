#pragma once

#include <cstdint>
#include <random>
#include <utility>

namespace eng {

// The one random generator of the whole game: a 32-bit Mersenne Twister shared by every random
// choice, seeded by the host (--seed) or by tests so a run can be replayed. Main thread only.
class Random {
public:
    static void seed(uint32_t value);
    static std::mt19937& engine();

    static int random_int(int a, int b);            // uniform in [a, b], both ends included
    static float random_real(float a, float b);     // uniform in [a, b)
    static double random_real(double a, double b);  // uniform in [a, b)
    static float rand_0_1();                        // uniform in [0, 1)
    static int random_0_1();                        // 0 or 1, a coin flip
};

inline int random_int(int a, int b) {
    return Random::random_int(a, b);
}
inline float random_real(float a, float b) {
    return Random::random_real(a, b);
}
inline double random_real(double a, double b) {
    return Random::random_real(a, b);
}
inline float rand_0_1() {
    return Random::rand_0_1();
}
inline int random_0_1() {
    return Random::random_0_1();
}

}  // namespace eng
