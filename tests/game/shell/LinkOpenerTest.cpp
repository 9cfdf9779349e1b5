// The desktop's link opener: the caller goes on while the helper runs, and the ended helper is
// reaped, not left as a zombie.
#include "app/LinkOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

bool gone(pid_t pid) {
    // A zombie still answers signal 0; only a reaped process is gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(LinkOpenerTest, ReturnsWhileTheHelperRunsAndReapsItWhenItEnds) {
    std::string error;
    const pid_t pid = spawnDetached({"sleep", "60"}, &error);
    ASSERT_GT(pid, 0) << error;
    EXPECT_EQ(::kill(pid, 0), 0) << "the helper should still be running";
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(gone(pid));

    const pid_t quick = spawnDetached({"true"}, &error);
    ASSERT_GT(quick, 0) << error;
    EXPECT_TRUE(gone(quick));
}

TEST(LinkOpenerTest, AHelperThatCannotStartIsAnErrorNotAChild) {
    std::string error;
    EXPECT_EQ(spawnDetached({"gelarion-no-such-helper"}, &error), -1);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(spawnDetached({}, &error), -1);
    EXPECT_FALSE(error.empty());
}

}  // namespace
