// The random source gives the standard Mersenne twister sequence, which replays depend on.
#include "engine/services/Random.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Random, MatchesTheStandardSequenceForASeed) {
    // The C++ standard fixes the 10000th output of the twister seeded with 5489.
    Random random(5489);
    std::uint32_t value = 0;
    for (int i = 0; i < 10000; ++i) value = random.next();
    EXPECT_EQ(value, 4123659995u);
}

TEST(Random, ReseedingRestartsTheSequence) {
    Random random(42);
    std::uint32_t first = random.next(), second = random.next();
    random.seed(42);
    EXPECT_EQ(random.next(), first);
    EXPECT_EQ(random.next(), second);
    EXPECT_NE(Random(43).next(), first);
}

}  // namespace
}  // namespace engine
