// Timer semantics the game's day timeline relies on.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"

using namespace engine;

namespace {

// Drives timers through the engine's virtual frames, sixty to a second, and compares the frame
// numbers on which callbacks ran, so no result depends on the wall clock. Each test starts a scene
// with runScene, registers callbacks on its layer or on a child node, then advances with frames.
// The callbacks capture counters by reference and report through them. The last two tests turn
// from firing to stillFrames, the count of frames a loop may skip, which has to agree with the
// timers.
class SchedulerTest : public enginetest::EngineTest {};

TEST_F(SchedulerTest, RepeatingSecondFiresEverySixtyFramesWithoutDrift) {
    Layer* layer = runScene();
    std::vector<std::int64_t> firedAt;
    layer->schedule("tick", seconds(1.0), [&](float) { firedAt.push_back(eng().frame()); });
    frames(180);
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{60, 120, 180}));

    frames(60 * 3600 - 180);  // an hour of virtual time in all
    ASSERT_EQ(firedAt.size(), 3600u);
    EXPECT_EQ(firedAt.back(), 60 * 3600);
    EXPECT_EQ(eng().now(), seconds(3600));
}

TEST_F(SchedulerTest, IntervalBetweenWholeFramesKeepsItsRemainder) {
    // Eight times a second is 7.5 frames: the gaps alternate 8 and 7 frames, so a minute holds
    // exactly 480 calls, and each call is told the time its gap really took.
    Layer* layer = runScene();
    std::vector<std::int64_t> firedAt;
    std::vector<float> elapsed;
    layer->schedule("eighth", seconds(0.125), [&](float e) {
        firedAt.push_back(eng().frame());
        elapsed.push_back(e);
    });
    frames(30);
    // The due times are 7.5, 15, 22.5 and 30 frames, and the timer runs on the first frame at or
    // after each. Counting afresh from the frame it ran on would give 8, 16 and 24 instead.
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{8, 15, 23, 30}));
    ASSERT_EQ(elapsed.size(), 4u);
    EXPECT_NEAR(elapsed[0], 8.0f / 60, 1e-5);
    EXPECT_NEAR(elapsed[1], 7.0f / 60, 1e-5);

    frames(60 * 60 - 30);
    EXPECT_EQ(firedAt.size(), 480u);
    EXPECT_EQ(firedAt.back(), 60 * 60);
}

TEST_F(SchedulerTest, IntervalsShorterThanAFrameRunOncePerFrame) {
    Layer* layer = runScene();
    int hundredth = 0, tiny = 0;
    float lastElapsed = 0;
    // A hundredth of a second is 0.6 of a frame. Catching up on missed intervals would make 50
    // calls in these 30 frames instead of 30.
    layer->schedule("check", seconds(0.01), [&](float e) {
        ++hundredth;
        lastElapsed = e;
    });
    layer->schedule("count", seconds(0.0001), [&](float) { ++tiny; });
    frames(30);
    EXPECT_EQ(hundredth, 30);
    EXPECT_EQ(tiny, 30);
    // The callback is told the length of the frame, about 0.0167, not the 0.01 it asked for.
    EXPECT_NEAR(lastElapsed, 1.0f / 60, 1e-4);
}

TEST_F(SchedulerTest, SchedulingAPendingKeyKeepsTheOneRun) {
    Layer* layer = runScene();
    int runs = 0;
    layer->scheduleOnce("later", seconds(1.0), [&] { ++runs; });
    frames(30);
    // Half the first delay has passed. Replacing the pending run would move it to frame 90, and
    // adding 100 instead of 1 shows which callback ran.
    layer->scheduleOnce("later", seconds(1.0), [&] { runs += 100; });
    frames(30);
    EXPECT_EQ(runs, 1);  // the first run, on its own time
    // Runs past frame 90, where the ignored request would have been due.
    frames(60);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, UnscheduleAllStopsEveryTimerOfTheTargetOnly) {
    Layer* layer = runScene();
    auto* other = layer->addChild(std::make_unique<Node>());
    int mine = 0, theirs = 0;
    layer->schedule("a", seconds(0.5), [&](float) { ++mine; });
    layer->scheduleOnce("b", seconds(2.0), [&] { ++mine; });
    other->schedule("c", seconds(0.5), [&](float) { ++theirs; });
    frames(30);
    layer->unscheduleAllCallbacks();
    // Reaches frame 210, beyond frame 120 where "b" was due. The other node's timer runs every 30
    // frames, so 210 / 30 gives its 7 calls.
    frames(180);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(theirs, 7);
}

TEST_F(SchedulerTest, CallbackMayStopItsTargetAndScheduleAgain) {
    // What the end of a day does from inside a repeating timer.
    Layer* layer = runScene();
    int checks = 0, alerts = 0, clock = 0;
    layer->schedule("clock", seconds(1.0), [&](float) { ++clock; });
    layer->schedule("check", seconds(0.01), [&](float) {
        if (++checks == 10) {
            layer->unscheduleAllCallbacks();
            // The captures are read after the running timer was removed, so the scheduler has to
            // keep the callable alive until it returns. The tenth check is on frame 10, which puts
            // the alert on frame 70.
            layer->scheduleOnce("alert", seconds(1.0), [&] { ++alerts; });
        }
    });
    frames(200);
    EXPECT_EQ(checks, 10);
    EXPECT_EQ(clock, 0);
    EXPECT_EQ(alerts, 1);
}

TEST_F(SchedulerTest, OnceTimerFiresOnTheFrameItsDelayEndsAndMayRescheduleItself) {
    Layer* layer = runScene();
    std::vector<std::int64_t> at;
    std::function<void()> again = [&] {
        at.push_back(eng().frame());
        // The key must be free again by the time its callback runs, or this request would be
        // ignored as already pending.
        if (at.size() < 3) layer->scheduleOnce("again", seconds(0.5), again);
    };
    layer->scheduleOnce("again", seconds(6.5), again);
    frames(500);
    EXPECT_EQ(at, (std::vector<std::int64_t>{390, 420, 450}));
}

TEST_F(SchedulerTest, TimersEndWithTheirNode) {
    Layer* layer = runScene();
    auto* child = layer->addChild(std::make_unique<Node>());
    int runs = 0;
    child->schedule("t", seconds(0.1), [&](float) { ++runs; });
    // The interval is 6 frames, so the timer has run once and would next be due on frame 12.
    frames(7);
    child->removeFromParent();
    frames(60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(eng().scheduler().size(), 0u);
}

// A loop may sleep through the frames the engine calls still: no timer ever fires in them, and
// the frame after them is the one its timer fires in (or sooner), whatever the intervals.
TEST_F(SchedulerTest, StillFramesEndExactlyWhereTheNextTimerFires) {
    Layer* layer = runScene();
    EXPECT_EQ(eng().stillFrames(), Engine::kStillForever) << "nothing scheduled";
    std::vector<std::int64_t> fired;
    layer->schedule("clock", seconds(1.0), [&](float) { fired.push_back(eng().frame()); });
    layer->scheduleOnce("open", seconds(6.5), [&] { fired.push_back(eng().frame()); });
    layer->schedule("eighths", seconds(0.125), [&](float) { fired.push_back(eng().frame()); });
    std::int64_t sleptThrough = 0;
    while (eng().frame() < 600) {
        const std::int64_t still = eng().stillFrames();
        ASSERT_LT(still, Engine::kStillForever);
        const std::size_t before = fired.size();
        frames(still);
        ASSERT_EQ(fired.size(), before)
            << "a timer fired in a still frame before " << eng().frame();
        sleptThrough += still;
        frames(1);
        // An answer of zero promises nothing about the next frame, but a positive one does: at the
        // start it is 7, and the eighths timer fires on frame 8.
        if (still > 0) {
            EXPECT_GT(fired.size(), before) << "woken a frame early at " << eng().frame();
        }
    }
    EXPECT_GT(sleptThrough, 400) << "most frames are still between eighths of a second";
}

TEST_F(SchedulerTest, NoFrameIsStillWhileSomethingMovesOrWaits) {
    Layer* layer = runScene();
    ASSERT_EQ(eng().stillFrames(), Engine::kStillForever);
    layer->runAction(moveTo(0.5, {10, 10}));
    EXPECT_EQ(eng().stillFrames(), 0) << "an action";
    // The move takes 30 frames, so it has ended with ten to spare.
    frames(40);
    EXPECT_EQ(eng().stillFrames(), Engine::kStillForever) << "the action is over";
    eng().director().queueTouch(TouchPhase::Began, {5, 5});
    EXPECT_EQ(eng().stillFrames(), 0) << "a touch waits for the next frame";
    frames(1);
    layer->schedule("every", Ticks{0}, [](float) {});
    EXPECT_EQ(eng().stillFrames(), 0) << "a timer of every frame (particles)";
    eng().director().stopAnimation();
    EXPECT_EQ(eng().stillFrames(), Engine::kStillForever) << "the frame loop stopped";
    eng().director().startAnimation();
}

}  // namespace
