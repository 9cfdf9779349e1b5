// The seedable uniform 32-bit random source behind the game's orders. The standard Mersenne
// twister gives the same sequence for a seed on every platform, which replays rely on.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }
    std::uint32_t next() { return static_cast<std::uint32_t>(gen_()); }

  private:
    std::mt19937 gen_;
};

}  // namespace engine
