// The busiest moment of a first-machine serving day, reached through the real game: day 15 on
// Screen1, four customers ordering with their meters draining, two coins flying to the HUD, a
// cone being dragged, and the intro's veil and day sign animating (played once more, since the
// real intro has ended before the fourth customer orders).
#pragma once

#include <string>

#include "DayPlayer.h"
#include "GameHarness.h"
#include "HarnessTable.h"

namespace bench {

class BusyServing {
  public:
    // Frames after set-up during which everything above is going on.
    static constexpr int kWindowFrames = 80;

    // The game as `setup` starts it (window in points, density); the drag keeps to the same
    // design points.
    explicit BusyServing(harness::GameSetup setup = {});
    // Plays up to the busy moment. False with error() set when the game did not get there.
    bool setUp();
    const std::string& error() const { return error_; }
    // Queues the drag's next move, for the frame that follows.
    void queueNextMove();
    // Whether the scene still shows all of it (four orders, coins flying, drag, intro).
    bool stillBusy(std::string* why = nullptr);
    harness::GameHarness& session() { return session_; }

  private:
    harness::GameHarness session_;
    harness::HarnessTable table_{session_};
    player::RewardLedger ledger_{0};
    player::DayPlayer player_;
    std::string error_;
    int move_ = 0;
    engine::Vec2 scale_;  // window points per design point
};

}  // namespace bench
