// The busiest moment of a first-machine serving day, reached through the real game: day 15 on
// Screen1, four customers ordering with their meters draining, two coins flying to the HUD, a
// cone being dragged, and the intro's veil and day sign animating (played once more, since the
// real intro has ended before the fourth customer orders).
#pragma once

#include <string>

#include "ConePlayer.h"
#include "GameSession.h"

namespace bench {

class BusyServing {
  public:
    // Frames after set-up during which everything above is going on.
    static constexpr int kWindowFrames = 80;

    // The game on a window of `window` points drawn at `scale` pixels per point; the drag keeps
    // to the same design points.
    explicit BusyServing(engine::Size window = {1024, 768}, int scale = 1);
    // Plays up to the busy moment. False with error() set when the game did not get there.
    bool setUp();
    const std::string& error() const { return error_; }
    // Queues the drag's next move, for the frame that follows.
    void queueNextMove();
    // Whether the scene still shows all of it (four orders, coins flying, drag, intro).
    bool stillBusy(std::string* why = nullptr);
    GameSession& session() { return session_; }

  private:
    GameSession session_;
    ConePlayer player_;
    std::string error_;
    int move_ = 0;
    engine::Vec2 scale_;  // window pixels per design point
};

}  // namespace bench
