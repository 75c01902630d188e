#include "engine/platform/Random.h"

#include <chrono>
#include <cmath>

namespace eng {

namespace {

// Unseeded runs still differ from one another; the host and tests seed explicitly.
uint32_t defaultSeed() {
    std::random_device device;
    uint32_t fromDevice = 0;
    try {
        fromDevice = device();
    } catch (...) {
    }
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return fromDevice ^ static_cast<uint32_t>(now) ^ static_cast<uint32_t>(static_cast<uint64_t>(now) >> 32);
}

// The draws are mapped onto ranges here rather than through the standard distributions, whose
// algorithms differ between standard libraries: a seeded run gives the same numbers everywhere.
uint32_t drawBelow(std::mt19937& gen, uint64_t bound) {  // uniform in [0, bound), bound in [1, 2^32]
    const uint64_t range = uint64_t(1) << 32;
    const uint64_t limit = range - range % bound;  // reject the uneven tail
    for (;;) {
        uint64_t x = gen();
        if (x < limit) return static_cast<uint32_t>(x % bound);
    }
}

double unit(std::mt19937& gen) {
    return gen() * (1.0 / 4294967296.0);
}  // [0, 1) from 32 bits

}  // namespace

std::mt19937& Random::engine() {
    static std::mt19937 generator(defaultSeed());
    return generator;
}

void Random::seed(uint32_t value) {
    engine().seed(value);
}

int Random::random_int(int a, int b) {
    if (b < a) std::swap(a, b);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    return static_cast<int>(static_cast<int64_t>(a) + drawBelow(engine(), span));
}

double Random::random_real(double a, double b) {
    if (!(a < b)) return a;
    double r = a + (b - a) * unit(engine());
    return r < b ? r : std::nextafter(b, a);  // rounding must not reach the open end
}

float Random::random_real(float a, float b) {
    if (!(a < b)) return a;
    float r = static_cast<float>(a + (static_cast<double>(b) - a) * unit(engine()));
    return r < b ? r : std::nextafter(b, a);
}

float Random::rand_0_1() {
    return random_real(0.f, 1.f);
}

int Random::random_0_1() {
    return static_cast<int>(engine()() >> 31);
}

}  // namespace eng
