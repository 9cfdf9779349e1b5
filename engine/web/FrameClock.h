// The browser frame loop's clock: animation-frame time stamps (milliseconds) to the whole frames
// a FramePacer says are due, and a fresh start after the page was hidden.
#pragma once

#include "engine/base/FramePacer.h"

namespace engine::web {

class FrameClock {
  public:
    // The most frames a test may ask to run per animation frame.
    static constexpr int kMaxFixedFrames = 600;

    // The frames due at the animation frame stamped `nowMs`. A stamp that is no number (never
    // seen, but a clock is no reason to stop the game) runs one frame.
    FramePacer::Due due(double nowMs);
    // The hidden time is no frame's: the next stamp runs one frame, as at the start.
    void restart() { pacer_.restart(); }
    // For tests only: every animation frame runs exactly `frames` frames (clamped to 1 to
    // kMaxFixedFrames) whatever its stamp, none dropped; 0 goes back to real time. A day plays
    // in seconds, and a slow machine is only slower, never a different game.
    void setFixedFrames(int frames);

  private:
    FramePacer pacer_;
    int fixed_ = 0;
};

}  // namespace engine::web
