// The browser frame loop's time steps: the measured time between animation frames, clamped so a
// stall (a busy tab, a debugger) never fires seconds of timers at once, and one frame interval
// for the first frame and the first one after the page was hidden.
#pragma once

#include <optional>

#include "engine/base/Ticks.h"

namespace engine::web {

class FrameClock {
  public:
    static constexpr Ticks kMaxStep{100'000};

    // The step of the frame starting at `nowMs` (the animation frame's time stamp).
    Ticks step(double nowMs, Ticks interval);
    // The next step is one interval again, whatever time has passed.
    void restart() { previousMs_.reset(); }

  private:
    std::optional<double> previousMs_;
};

}  // namespace engine::web
