// Whole frames from real time, for the backends with a real clock (desktop, page): the time that
// passed is accumulated and as many 1/60 s frames run as are due, at most a few per presented
// frame. After a stall the rest is dropped, never caught up, so the game's state after frame n
// depends only on its inputs and the frames they came in, never on how long a frame took.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/Ticks.h"

namespace engine {

class FramePacer {
  public:
    // Frames run at most per presented frame; more than this due at once are dropped.
    static constexpr int kMaxFramesPerPresent = 4;
    // A frame counts as due this long before its time, so a display's jitter around a frame
    // boundary does not alternate presented frames of none and two.
    static constexpr Ticks kEarly{2'000};

    struct Due {
        int frames = 0;            // frames to run now, 0 to kMaxFramesPerPresent
        std::int64_t dropped = 0;  // frames skipped after a stall (time given up)
    };

    // The frames due at real time `now` (any steady origin). The first call has one due.
    Due due(Ticks now);
    // The time since the last call belongs to no frame (the page was hidden): the next call has
    // one due, as at the start.
    void restart() { origin_.reset(); }
    // The real time the next frame is due at; a loop with nothing due sleeps until then.
    Ticks nextDue() const { return dueAt(0); }
    // The real time the frame `ahead` frames after the next one is due at.
    Ticks dueAt(std::int64_t ahead) const;
    // After sleeping through frames known to change nothing: of the slots begun by `now`, all but
    // the latest, and at most `most`, count as run (the caller steps them without drawing) rather
    // than as a stall. The latest stays due, so input that woke the loop comes in its own frame.
    std::int64_t skipStill(Ticks now, std::int64_t most);

  private:
    // Slots begun by `now`, counted from the origin; none when `now` is before it.
    std::int64_t begunBy(Ticks now) const;

    std::optional<Ticks> origin_;  // real time of the first frame since the start or a restart
    std::int64_t slots_ = 0;       // frame slots since the origin, run or dropped
};

// The step of the frame that follows `frame` whole frames: 1/60 s, in the ticks that make 60
// frames exactly one second (the headless runner's steps).
constexpr Ticks wholeFrameStep(std::int64_t frame) {
    return frameTime(frame + 1) - frameTime(frame);
}

}  // namespace engine
