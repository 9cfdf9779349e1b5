// The browser frame loop's clock: animation-frame time stamps (milliseconds) to the whole frames
// a FramePacer says are due, and a fresh start after the page was hidden.
#pragma once

#include <cstdint>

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
    // The page time (milliseconds) the frame `ahead` frames after the next one is due at.
    double dueAtMs(std::int64_t ahead) const;
    // After sleeping through still frames: those begun by `nowMs` but the latest, at most
    // `most`, count as run (see FramePacer::skipStill).
    std::int64_t skipStill(double nowMs, std::int64_t most);
    // For tests only: every animation frame runs exactly `frames` frames (clamped to 1 to
    // kMaxFixedFrames) whatever its stamp, none dropped; 0 goes back to real time. A day plays
    // in seconds, and a slow machine is only slower, never a different game.
    void setFixedFrames(int frames);
    bool fixed() const { return fixed_ > 0; }

  private:
    FramePacer pacer_;
    int fixed_ = 0;
};

}  // namespace engine::web
