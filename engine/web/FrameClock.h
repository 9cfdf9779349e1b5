// The browser frame loop's clock: animation-frame time stamps (milliseconds) to the whole frames
// a FramePacer says are due, and a fresh start after the page was hidden.
#pragma once

#include <cstdint>

#include "engine/base/FramePacer.h"

namespace engine::web {

class FrameClock {
  public:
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

  private:
    FramePacer pacer_;
};

}  // namespace engine::web
