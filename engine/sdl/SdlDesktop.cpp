// The desktop frame loop: events, one host frame with the measured (clamped) time, presenting.
#include "engine/sdl/SdlDesktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <thread>

#include "engine/core/Backend.h"
#include "engine/sdl/FrameStats.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/services/Log.h"

namespace engine::sdl {

namespace {

using Clock = std::chrono::steady_clock;

// A single step never covers more than this, so a stall (a dragged window, a debugger) does
// not fire many seconds of timers at once.
constexpr Ticks kMaxStep{100'000};
// A frame shown faster than this did not wait for the display, whatever the renderer says.
constexpr auto kNoWait = std::chrono::milliseconds(2);

Ticks measured(Clock::duration d) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    return std::clamp(Ticks{us}, Ticks{0}, kMaxStep);
}

// Says the session's frame timings once it ends, however it ends.
struct StatsLine {
    std::optional<FrameStats> stats;
    ~StatsLine() {
        if (stats) std::fprintf(stderr, "%s\n", stats->summary().c_str());
    }
    void begin() {
        if (stats) stats->beginFrame();
    }
    void end(bool presented) {
        if (stats) stats->endFrame(presented);
    }
};

int loop(SdlBackend& backend, Host& host, const DesktopOptions& opts, StatsLine& stats) {
    const long frames = opts.frames ? std::max(1L, *opts.frames) : 0;
    Director& director = host.engine().director();
    std::optional<Clock::time_point> previous;
    for (long frame = 1;; ++frame) {
        stats.begin();
        if (!backend.pollEvents(host)) return 0;
        const Clock::time_point start = Clock::now();
        const Ticks interval = seconds(director.animationInterval());
        // The first frame has nothing to measure against.
        const Ticks dt = previous ? measured(start - *previous) : interval;
        previous = start;
        const bool lastFrame = frames > 0 && frame >= frames;
        if (lastFrame && opts.screenshotPath) backend.captureNextFrame(*opts.screenshotPath);

        backend.advance(dt.seconds());
        host.frame(dt);
        const bool presented = backend.takePresented();
        stats.end(presented);

        if (lastFrame) {
            if (!opts.screenshotPath) return 0;
            std::string error;
            bool ok = presented ? backend.captureDone()
                                : writeScreenshot(host.drawList(), *opts.screenshotPath, &error);
            if (presented) error = backend.captureError();
            if (ok) return 0;
            debuglog::write("main", "screenshot %s: %s", opts.screenshotPath->c_str(),
                            error.c_str());
            return 1;
        }
        // Without vsync (or with nothing shown, in the background) the loop paces itself.
        if (!presented || !backend.hasVsync() || Clock::now() - start < kNoWait)
            std::this_thread::sleep_until(start + std::chrono::microseconds(interval.us));
    }
}

}  // namespace

int runDesktop(Application& app, SettingsStore& store, const DesktopOptions& opts) {
    StatsLine stats;
    if (opts.frameStats) stats.stats.emplace(opts.startedAt.value_or(Clock::now()));
    try {
        SdlBackend backend(opts);
        // Made after the backend, the host is gone first: scenes and pictures go while the
        // renderer still lives.
        Host host(backend, store);
        if (opts.onReady) opts.onReady(backend);
        if (!host.launch(app)) {
            debuglog::write("main", "the application did not launch");
            return 1;
        }
        return loop(backend, host, opts, stats);
    } catch (const std::exception& e) {
        debuglog::write("main", "desktop: %s", e.what());
        return 1;
    }
}

}  // namespace engine::sdl
