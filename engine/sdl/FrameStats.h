// Frame timings of a desktop session for --frame-stats: each frame's work (the main thread's CPU
// time for events, update, drawing and presenting, so waiting for the display never counts) and
// when the first frame was presented, counted from the start of main.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::sdl {

class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FrameStats(Clock::time_point started) : started_(started) {}

    void beginFrame();
    void endFrame(bool presented);

    // "frames N, first frame T ms, work p50 A ms, p95 B ms, max C ms".
    std::string summary() const { return format(workMs_, firstFrameMs_); }
    // The same line for given figures; percentiles by nearest rank, "none" where there is none.
    static std::string format(std::vector<float> workMs, std::optional<double> firstFrameMs);

  private:
    Clock::time_point started_;
    std::int64_t frameStartNs_ = 0;
    std::vector<float> workMs_;  // 108,000 frames (30 minutes) take 432 KB
    std::optional<double> firstFrameMs_;
};

}  // namespace engine::sdl
