// Fixture for game tests: the game harness (the real game booted on a headless window with the
// built asset pack, its trace kept) as a test, plus lookups that fail the test when a node is
// missing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"

namespace gametest {

class GameTest : public ::testing::Test, public harness::GameHarness {
  protected:
    GameTest() { keepTrace(); }

    // Boots the game (launch sequence, main menu) on a window of this size.
    void boot(engine::Size window = {1024, 768}, engine::TimeOfDay clock = {12, 0, 0}) {
        setup().window = window;
        setup().clock = clock;
        GameHarness::boot();
    }

    using GameHarness::centreOf;
    // The centre of the named node's box in scene coordinates; a missing node fails the test.
    engine::Vec2 centreOf(const std::string& name) {
        engine::Node* n = node(name);
        EXPECT_NE(n, nullptr) << "no node named " << name;
        return n ? centreOf(*n) : engine::Vec2{};
    }
};

}  // namespace gametest
