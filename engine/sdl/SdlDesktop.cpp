// The desktop frame loop: events (inputs applied between frames, in the order they came), the
// whole frames a FramePacer says are due, one draw of the last of them, pacing.
#include "engine/sdl/SdlDesktop.h"

#include <signal.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iterator>
#include <thread>

#include <SDL.h>

#include "engine/base/FramePacer.h"
#include "engine/core/Backend.h"
#include "engine/sdl/FrameStats.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/services/Log.h"

namespace engine::sdl {

namespace {

// A frame shown faster than this did not wait for the display, whatever the renderer says.
constexpr Ticks kNoWait{2'000};

RealClock steadyClock(RealClock c) {
    using Steady = std::chrono::steady_clock;
    if (!c.waitUntil && c.now) {
        c.waitUntil = [sleep = c.sleepUntil](std::optional<Ticks> until) {
            if (until && sleep) sleep(*until);
        };
    }
    if (!c.waitUntil) {
        c.waitUntil = [](std::optional<Ticks> until) {
            if (!until) {
                SDL_WaitEvent(nullptr);
                return;
            }
            auto d = Steady::now().time_since_epoch();
            const std::int64_t now =
                std::chrono::duration_cast<std::chrono::microseconds>(d).count();
            const std::int64_t ms = (until->us - now + 999) / 1000;
            if (ms > 0)
                SDL_WaitEventTimeout(nullptr,
                                     static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)));
        };
    }
    if (!c.now)
        c.now = [] {
            auto d = Steady::now().time_since_epoch();
            return Ticks{std::chrono::duration_cast<std::chrono::microseconds>(d).count()};
        };
    if (!c.sleepUntil)
        c.sleepUntil = [](Ticks until) {
            std::this_thread::sleep_until(Steady::time_point(std::chrono::microseconds(until.us)));
        };
    return c;
}

// SDL turns SIGINT and SIGTERM into a quit; a closed terminal (SIGHUP) and SIGQUIT end the
// session the same way, between frames, so what it writes is closed as after any quit.
volatile std::sig_atomic_t g_quitSignal = 0;

void onQuitSignal(int) {
    g_quitSignal = 1;
}

struct QuitSignals {
    static constexpr int kSignals[] = {SIGHUP, SIGQUIT};
    struct sigaction previous[std::size(kSignals)]{};
    QuitSignals() {
        g_quitSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = onQuitSignal;
        sigemptyset(&sa.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &sa, &previous[i]);
    }
    ~QuitSignals() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &previous[i], nullptr);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
};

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

// Runs until the window closes or the frame count is reached; throws what a frame throws.
int loop(SdlBackend& backend, Host& host, const DesktopOptions& opts, StatsLine& stats) {
    const std::int64_t limit = opts.frames ? std::max(1L, *opts.frames) : 0;
    const RealClock clock = steadyClock(opts.clock);
    Engine& engine = host.engine();
    FramePacer pacer;
    std::optional<Ticks> previous;
    for (;;) {
        stats.begin();
        if (g_quitSignal || !backend.pollEvents(host)) return 0;
        const Ticks start = clock.now();
        FramePacer::Due due = pacer.due(start);
        if (due.dropped > 0)
            debuglog::note("main", "%lld frame%s dropped after a stall",
                           static_cast<long long>(due.dropped), due.dropped == 1 ? "" : "s");
        // The overlays (dialog, banner, card) run on real time.
        backend.advance(previous ? (start - *previous).seconds() : 0.0);
        previous = start;
        if (due.frames == 0) {
            clock.sleepUntil(pacer.nextDue());
            continue;
        }
        std::int64_t run = due.frames;
        if (limit > 0) run = std::min(run, limit - engine.frame());
        const bool lastFrame = limit > 0 && engine.frame() + run >= limit;
        for (std::int64_t i = 0; i < run; ++i) host.step(wholeFrameStep(engine.frame()));

        if (lastFrame && opts.screenshotPath) backend.captureNextFrame(*opts.screenshotPath);
        host.draw();
        const bool presented = backend.takePresented();
        stats.end(presented);

        if (lastFrame) {
            if (!opts.screenshotPath) return 0;
            std::string error;
            bool ok = presented ? backend.captureDone()
                                : writeScreenshot(host.drawList(), *opts.screenshotPath, &error);
            if (presented) error = backend.captureError();
            if (ok) return 0;
            debuglog::note("main", "screenshot %s: %s", opts.screenshotPath->c_str(),
                           error.c_str());
            return 1;
        }
        // Nothing due to change for a while: sleep until input comes or the next change is due,
        // then step the frames slept through, undrawn, so game time is as if each had run.
        std::int64_t still = std::min(engine.stillFrames(), backend.stillFrames());
        if (limit > 0) still = std::min(still, limit - engine.frame() - 1);
        if (still > 0) {
            std::optional<Ticks> until;
            if (still != Engine::kStillForever) until = pacer.dueAt(still);
            const Ticks now = clock.now();
            if (std::optional<Ticks> again = backend.settle(now))
                until = std::min(until.value_or(now + *again), now + *again);
            clock.waitUntil(until);
            const std::int64_t idle = pacer.skipStill(clock.now(), still);
            for (std::int64_t i = 0; i < idle; ++i) host.step(wholeFrameStep(engine.frame()));
            continue;
        }
        // Without vsync (or with nothing shown, in the background) the loop paces itself.
        if (!presented || !backend.hasVsync() || clock.now() - start < kNoWait)
            clock.sleepUntil(pacer.nextDue());
    }
}

}  // namespace

void holdPicturesInOneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

int runDesktop(Application& app, SettingsStore& store, const DesktopOptions& opts) {
    // Not owned: handed out once, never deleted.
    struct Borrowed : Application {
        Application& app;
        explicit Borrowed(Application& a) : app(a) {}
        void initGLContextAttrs() override { app.initGLContextAttrs(); }
        bool applicationDidFinishLaunching() override {
            return app.applicationDidFinishLaunching();
        }
        void applicationDidEnterBackground() override { app.applicationDidEnterBackground(); }
        void applicationWillEnterForeground() override { app.applicationWillEnterForeground(); }
    };
    return runDesktop([&app] { return std::make_unique<Borrowed>(app); }, store, opts);
}

int runDesktop(const AppFactory& makeApp, SettingsStore& store, const DesktopOptions& opts) {
    holdPicturesInOneHeap();  // before the sound and the decoders start their threads
    QuitSignals quitSignals;
    StatsLine stats;
    if (opts.frameStats)
        stats.stats.emplace(opts.startedAt.value_or(std::chrono::steady_clock::now()));
    std::optional<SdlBackend> backend;
    try {
        backend.emplace(opts);
    } catch (const std::exception& e) {
        debuglog::note("main", "desktop: %s", e.what());
        return 1;
    }
    // Made after the backend, the host is gone first: scenes and pictures go while the
    // renderer still lives.
    Host host(*backend, store);
    auto end = [&](const std::string& error) {
        if (opts.onEnd) opts.onEnd(host, error);
    };
    try {
        host.engine().random().seed(opts.seed);
        host.setInputObserver(opts.observer);
        host.enablePauseControls();
        host.engine().setTouchAssist(opts.touchAssist);
        backend->setTouchAssist(opts.touchAssist);
        if (opts.onReady) opts.onReady(*backend);
        if (opts.onHost) opts.onHost(host);
        std::unique_ptr<Application> app = makeApp();
        if (!host.launch(*app)) {
            debuglog::note("main", "the application did not launch");
            end("the application did not launch");
            return 1;
        }
        int status = loop(*backend, host, opts, stats);
        end("");
        return status;
    } catch (const std::exception& e) {
        debuglog::note("main", "desktop: %s", e.what());
        end(e.what());
        return 1;
    }
}

}  // namespace engine::sdl
