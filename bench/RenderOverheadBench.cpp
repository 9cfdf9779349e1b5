// Rendering overhead: the busy serving frame (see BusyServing) drawn by our SdlRenderer on the
// software renderer, against RawSdlQuads drawing the same quads with raw SDL2 calls on a
// software renderer of its own, alternately in one run. The figure is ours over raw; the
// share of pixels that differ between the two pictures shows they drew the same frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "BusyServing.h"
#include "RawSdlQuads.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlScreenshot.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kIntoTheMoment = 30;  // frames into the busy moment
constexpr int kChannelTolerance = 8;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Pixels whose channels differ by more than a rounding step, as a share of all.
double differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int s = 0; s < 32; s += 8)
            if (std::abs(static_cast<int>((a[i] >> s) & 0xff) -
                         static_cast<int>((b[i] >> s) & 0xff)) > kChannelTolerance) {
                ++n;
                break;
            }
    return static_cast<double>(n) / static_cast<double>(a.size());
}

void BM_RenderBusyFrameOursOverRaw(benchmark::State& state) {
    bench::BusyServing busy;
    if (!busy.setUp()) {
        state.SkipWithError(busy.error().c_str());
        return;
    }
    for (int i = 0; i < kIntoTheMoment; ++i) {
        busy.queueNextMove();
        busy.session().updateOnly();
    }
    engine::DrawList list;
    busy.session().eng().director().buildDrawList(list);
    const int w = static_cast<int>(list.view.width), h = static_cast<int>(list.view.height);

    // Both draw into the pixel format of the game's window on an X display.
    const Uint32 format = engine::sdl::OffscreenTarget::kWindowFormat;
    engine::sdl::OffscreenTarget ours(w, h, format);
    bench::RawSdlQuads raw(w, h, format);
    if (!ours.ok() || !raw.prepare(list)) {
        state.SkipWithError(ours.ok() ? raw.error().c_str() : ours.error().c_str());
        return;
    }
    auto drawOurs = [&] {
        ours.renderer().clear({0, 0, 0, 255});
        ours.renderer().draw(list);
        ours.renderer().endFrame();
        SDL_RenderFlush(ours.renderer().get());
    };
    // The first draws decode and rasterise; after them both only draw.
    drawOurs();
    raw.draw();
    std::vector<std::uint32_t> a, b;
    ours.readPixels(a);
    raw.readPixels(b);
    // To look at both pictures: GELARION_BENCH_SHOTS=DIR writes ours.png and raw.png there.
    if (const char* dir = std::getenv("GELARION_BENCH_SHOTS")) {
        std::string error;
        engine::sdl::writePng(std::string(dir) + "/ours.png", w, h, a, &error);
        engine::sdl::writePng(std::string(dir) + "/raw.png", w, h, b, &error);
    }

    double oursTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        drawOurs();
        oursTotal += since(t0);
        auto t1 = Clock::now();
        raw.draw();
        rawTotal += since(t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursTotal / n * 1e3;
    state.counters["raw_ms"] = rawTotal / n * 1e3;
    state.counters["ratio"] = oursTotal / rawTotal;
    state.counters["copies"] = static_cast<double>(raw.copies());
    state.counters["meshes"] = static_cast<double>(raw.meshes());
    state.counters["differ%"] = differing(a, b) * 100;
}
BENCHMARK(BM_RenderBusyFrameOursOverRaw)->Unit(benchmark::kMillisecond);

}  // namespace
