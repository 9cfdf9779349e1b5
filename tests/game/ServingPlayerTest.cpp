// The serving player the end-to-end tests run through the runner, playing in this process (as
// the benchmarks use it): it sees the nodes the runner's dump lists and passes a day of each
// strategy.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "DayPlan.h"
#include "DayPlayer.h"
#include "GameHarness.h"
#include "HarnessTable.h"
#include "Navigator.h"
#include "OffTarget.h"
#include "engine/core/SceneDump.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;
using harness::HarnessTable;

std::vector<std::string> dumpLines(GameHarness& game) {
    std::vector<std::string> lines;
    std::istringstream dump(engine::dumpScene(*game.eng().director().runningScene()));
    for (std::string line; std::getline(dump, line);) lines.push_back(line);
    return lines;
}

GameSetup setupFor(const player::DayPlan& plan) {
    return GameSetup::fromArgs(player::runnerArgs(plan, "7"));
}

TEST(ServingPlayer, SeesInThisProcessWhatTheRunnersDumpShows) {
    player::DayPlan plan = player::planFor(16);
    GameHarness game(setupFor(plan));
    game.boot();
    HarnessTable table(game);
    ASSERT_GE(player::openMachineDay(table, plan.cardPicture, plan.sceneName), 0);
    table.wait(12);  // customers in, orders in their bubbles

    player::SceneView dumped = player::SceneView::parse(dumpLines(game));
    player::SceneView seen = table.look();
    ASSERT_FALSE(dumped.all("customerBody1").empty());
    for (const char* name : {"customerBody1", "orderBubble1", "orderLowerPic1", "container1",
                             "machineHotspot4", "stickHotspot", "alertPanel", "servedCoin"}) {
        std::vector<const player::SeenNode*> a = dumped.all(name), b = seen.all(name);
        ASSERT_EQ(a.size(), b.size()) << name;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->kind, b[i]->kind) << name;
            EXPECT_EQ(a[i]->what, b[i]->what) << name;
            EXPECT_NEAR(a[i]->x, b[i]->x, 0.006) << name;
            EXPECT_NEAR(a[i]->y, b[i]->y, 0.006) << name;
            EXPECT_EQ(a[i]->visible, b[i]->visible) << name;
            EXPECT_EQ(a[i]->z, b[i]->z) << name;
        }
    }
    EXPECT_EQ(seen.byPicture("button", "BT_Pause_1_1-ipad.png") != nullptr,
              dumped.byPicture("button", "BT_Pause_1_1-ipad.png") != nullptr);
}

TEST(ServingPlayer, AViewIsNotReadAfterTheGameMovedOn) {
    GameHarness game;
    game.boot();
    HarnessTable table(game);
    player::SceneView view = table.look();
    table.wait(0.5);
    EXPECT_THROW(view.find("playButton"), std::logic_error);
    EXPECT_NE(table.look().find("playButton"), nullptr);
}

TEST(ServingPlayer, PassesADayOfEveryStrategyInThisProcess) {
    // The short first days (lower cream alone), a full cone day, and a candy day.
    for (int day : {1, 15, 16}) {
        SCOPED_TRACE("day " + std::to_string(day));
        player::DayPlan plan = player::planFor(day);
        GameHarness game(setupFor(plan));
        game.boot();
        HarnessTable table(game);
        double setUp = player::openMachineDay(table, plan.cardPicture, plan.sceneName);
        ASSERT_GE(setUp, 0);
        player::RewardLedger ledger(setUp);
        player::DayPlayer dayPlayer(table, ledger, *plan.strategy);
        player::DayOutcome out = dayPlayer.play(plan.lengthSeconds + 3);
        EXPECT_TRUE(out.alertShown);
        EXPECT_GT(out.serves, 0);
        if (plan.servesSticks) {
            EXPECT_GT(out.stickServes, 0);
        }
        EXPECT_EQ(game.store().getInt(plan.dayKey), plan.nextDay);
        EXPECT_EQ(game.store().getInt("valuecoin"), ledger.coins());
    }
}

}  // namespace

namespace {

// A phone of 844 x 390 points, a finger that lands up to 10 points off every target of the
// day: with the touch assist it passes day 1 and day 16. How it fares without is a figure (the
// test's output), not a rule: a player that tries again often gets there too.
TEST(ServingPlayer, AFingerUpToTenPointsOffPassesDay1AndDay16WithTheTouchAssist) {
    for (int day : {1, 16}) {
        for (bool assist : {true, false}) {
            SCOPED_TRACE("day " + std::to_string(day) + (assist ? ", assist on" : ", assist off"));
            player::DayPlan plan = player::planFor(day);
            GameSetup setup = setupFor(plan);
            setup.window = {844, 390};
            setup.touchAssist = assist;
            GameHarness game(setup);
            game.boot();
            HarnessTable table(game);
            // To the day with a steady finger; the day itself with the one that misses.
            double setUp = player::openMachineDay(table, plan.cardPicture, plan.sceneName);
            ASSERT_GE(setUp, 0);
            player::OffTargetTable finger(table, 10, 1000 + static_cast<std::uint32_t>(day));
            player::RewardLedger ledger(setUp);
            player::DayPlayer dayPlayer(finger, ledger, *plan.strategy);
            player::DayOutcome out = dayPlayer.play(plan.lengthSeconds + 3);
            EXPECT_GT(finger.largestOffset(), 9.0f);
            EXPECT_TRUE(out.alertShown);
            const bool passed = game.store().getInt(plan.dayKey) == plan.nextDay;
            std::printf("day %d, touch assist %s: %s, %d serves in %d gestures\n", day,
                        assist ? "on" : "off", passed ? "passed" : "lost", out.serves,
                        finger.gestures());
            if (assist) {
                EXPECT_TRUE(passed);
            }
        }
    }
}

}  // namespace
