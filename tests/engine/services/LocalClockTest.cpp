// The local clock: an injected source is used as is; the default one reads the system's local
// time of day.
#include "engine/services/LocalClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace engine {
namespace {

int systemSecondsSinceMidnight() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec + 60 * local.tm_min + 3600 * local.tm_hour;
}

TEST(LocalClock, UsesTheInjectedSource) {
    int calls = 0;
    LocalClock clock([&calls] {
        ++calls;
        return TimeOfDay{7, 30, 15};
    });
    TimeOfDay now = clock.now();
    EXPECT_EQ(now.hours, 7);
    EXPECT_EQ(now.minutes, 30);
    EXPECT_EQ(now.seconds, 15);
    EXPECT_EQ(now.secondsSinceMidnight(), 15 + 60 * 30 + 3600 * 7);
    EXPECT_EQ(calls, 1);
}

TEST(LocalClock, DefaultReadsTheSystemLocalTime) {
    LocalClock clock;
    int before = systemSecondsSinceMidnight();
    int now = clock.now().secondsSinceMidnight();
    int after = systemSecondsSinceMidnight();
    if (after < before) GTEST_SKIP() << "midnight passed during the test";
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace engine
