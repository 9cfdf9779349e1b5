// The monkey's own random source, apart from the game's: a seeded 64-bit Mersenne twister
// with small integer helpers, so a seed gives the same touches on every platform.
#pragma once

#include <cstdint>
#include <random>

namespace stress {

class Dice {
  public:
    explicit Dice(std::uint64_t seed) : gen_(seed) {}
    std::uint64_t next() { return gen_(); }
    // 0 .. n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // a .. b inclusive.
    int between(int a, int b) { return a + below(b - a + 1); }
    bool percent(int p) { return below(100) < p; }
    // a .. b, uniform.
    float real(float a, float b) {
        return a + (b - a) * static_cast<float>(next() >> 40) / static_cast<float>(1 << 24);
    }

  private:
    std::mt19937_64 gen_;
};

}  // namespace stress
