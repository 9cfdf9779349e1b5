// The busiest serving frame (see BusyServing) as the desktop's software renderer works it, in
// the window's pixel format, at 1024x768 and at 2048x1536 pixels (a 1024x768-point window at
// density 2 with the 2x pictures, and, for comparison, 2048x1536 points with the 1x pictures
// stretched): each frame's work (update, draw list,
// drawing and flushing into the window-format surface) as p50, p95 and max, against the
// memory-bandwidth floor, memcpy of as many pixels as the frame's pictures cover, timed in the
// same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BusyServing.h"
#include "Smoke.h"
#include "engine/base/DrawList.h"
#include "engine/base/FrameMemory.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlScreenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Pixels the list's triangles cover on its target, overdraw counted.
double coveredPixels(const engine::DrawList& list) {
    const float w = list.view.width, h = list.view.height;
    double total = 0;
    for (std::size_t i = 0; i + 3 <= list.vertices.size(); i += 3) {
        const engine::DrawVertex* v = &list.vertices[i];
        const float x0 = std::max(0.0f, std::min({v[0].x, v[1].x, v[2].x}));
        const float x1 = std::min(w, std::max({v[0].x, v[1].x, v[2].x}));
        const float y0 = std::max(0.0f, std::min({v[0].y, v[1].y, v[2].y}));
        const float y1 = std::min(h, std::max({v[0].y, v[1].y, v[2].y}));
        if (x1 <= x0 || y1 <= y0) continue;
        const double area = std::abs((v[1].x - v[0].x) * (v[2].y - v[0].y) -
                                     (v[2].x - v[0].x) * (v[1].y - v[0].y)) /
                            2.0;
        const double box =
            (std::max({v[0].x, v[1].x, v[2].x}) - std::min({v[0].x, v[1].x, v[2].x})) *
            (std::max({v[0].y, v[1].y, v[2].y}) - std::min({v[0].y, v[1].y, v[2].y}));
        // The share of the triangle on screen, as the share of its box that is.
        total += box > 0 ? area * (x1 - x0) * (y1 - y0) / box : 0;
    }
    for (const engine::TextItem& t : list.texts) total += t.box.width * t.box.height;
    return total * list.scale * list.scale;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    auto at = v.begin() + static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(k, 1, v.size()) - 1);
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

void BM_BusyFrameSoftware(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(2));
    const engine::Size window{static_cast<float>(state.range(0)),
                              static_cast<float>(state.range(1))};
    const int w = static_cast<int>(state.range(0)) * scale,
              h = static_cast<int>(state.range(1)) * scale;
    engine::sdl::OffscreenTarget target(w, h, engine::sdl::OffscreenTarget::kWindowFormat);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    if (scale > 1) target.drawAtScale(scale);
    std::unique_ptr<bench::BusyServing> busy;
    engine::DrawList list;
    std::vector<double> work;
    double covered = 0;
    int left = 0;
    // GELARION_BENCH_FRAMES=1: each timed frame's parts on standard error, in ms: update, draw
    // list, clear (where a new picture is decoded), drawing.
    const bool perFrame = std::getenv("GELARION_BENCH_FRAMES") != nullptr;
    Clock::time_point cleared;
    auto draw = [&] {
        target.renderer().clearUnder({0, 0, 0, 255}, list);
        cleared = Clock::now();
        target.renderer().draw(list);
        target.renderer().endFrame();
        SDL_RenderFlush(target.renderer().get());
    };
    for (auto _ : state) {
        if (left == 0) {
            busy.reset();
            harness::GameSetup setup;
            setup.window = window;
            setup.scale = scale;
            busy = std::make_unique<bench::BusyServing>(setup);
            if (!busy->setUp()) {
                state.SkipWithError(busy->error().c_str());
                return;
            }
            left = bench::BusyServing::kWindowFrames;
            // Pictures are decoded when first drawn, as in the game's first frame of a scene. The
            // game drew the frames before this moment too, which the set-up plays undrawn: the
            // frame is drawn a few times more, so the first timed one finds the caches and the
            // scaled copies (made in a size's fourth frame) a running game has, not the set-up's.
            busy->session().eng().director().buildDrawList(list);
            for (int i = 0; i <= engine::sdl::SdlRenderer::kScaledAfterFrames; ++i) draw();
            target.renderer().ahead().settle();
        }
        busy->queueNextMove();
        const auto t0 = Clock::now();
        busy->session().updateOnly();
        const auto updated = Clock::now();
        busy->session().eng().director().buildDrawList(list);
        const auto listed = Clock::now();
        draw();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        work.push_back(ms(t1 - t0));
        if (perFrame)
            std::fprintf(stderr, "frame %2d  %.3f  update %.3f  list %.3f  clear %.3f  draw %.3f\n",
                         bench::BusyServing::kWindowFrames - left, ms(t1 - t0), ms(updated - t0),
                         ms(listed - updated), ms(cleared - listed), ms(t1 - cleared));
        // The game waits for its next frame, 16.7 ms on, and pictures due soon are decoded
        // meanwhile; run back to back, the frames leave that time here, untimed.
        target.renderer().ahead().settle();
        covered = std::max(covered, coveredPixels(list));
        --left;
    }

    // GELARION_BENCH_SHOTS=DIR: the last frame as drawn, busy_WxH.png.
    if (const char* dir = std::getenv("GELARION_BENCH_SHOTS")) {
        std::vector<std::uint32_t> pixels;
        target.readPixels(pixels);
        char path[512];
        std::snprintf(path, sizeof path, "%s/busy_%dx%d_scale%d.png", dir, w, h, scale);
        std::string error;
        if (!engine::sdl::writePng(path, w, h, pixels, &error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }

    // GELARION_BENCH_BREAKDOWN=1: what each command of the last frame costs, drawn alone.
    if (std::getenv("GELARION_BENCH_BREAKDOWN")) {
        engine::DrawList one;
        one.view = list.view;
        one.scale = list.scale;
        for (const engine::DrawCommand& c : list.commands) {
            one.clear();
            if (c.kind == engine::DrawCommand::Kind::Text) {
                one.addText(list.texts[c.first]);
            } else {
                one.addTriangles(c.texture, c.blend, &list.vertices[c.first], c.count);
            }
            std::vector<double> t;
            for (int i = 0; i < 20; ++i) {
                const auto t0 = Clock::now();
                target.renderer().draw(one);
                SDL_RenderFlush(target.renderer().get());
                t.push_back(ms(Clock::now() - t0));
            }
            std::fprintf(stderr, "%8.3f ms  %-40s %u vertices, %.0f px\n", percentile(t, 0.5),
                         c.texture ? c.texture->name.c_str() : "(text)", c.count,
                         coveredPixels(one));
        }
    }

    // The floor: the covered pixels copied once with memcpy, 4 bytes each.
    const auto bytes = static_cast<std::size_t>(covered) * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    std::vector<double> copies;
    for (int i = 0; i < 50; ++i) {
        const auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        copies.push_back(ms(Clock::now() - t0));
    }
    const double floor = percentile(copies, 0.5);
    state.counters["p50_ms"] = percentile(work, 0.5);
    state.counters["p95_ms"] = percentile(work, 0.95);
    state.counters["max_ms"] = percentile(work, 1.0);
    state.counters["floor_ms"] = floor;
    state.counters["p95/floor"] = floor > 0 ? percentile(work, 0.95) / floor : 0;
    state.counters["covered_Mpx"] = covered / 1e6;
}
BENCHMARK(BM_BusyFrameSoftware)
    ->ArgNames({"w", "h", "scale"})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 2})
    ->Args({2048, 1536, 1})
    ->UseManualTime()
    ->Iterations(bench::counted(240))
    ->Unit(benchmark::kMillisecond);

}  // namespace
