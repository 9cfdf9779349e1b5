// The game's side of a main-menu frame as the desktop runs it on the software renderer: the
// update (timers, actions), building the draw list, and comparing it with the last one drawn
// (FrameMemory, with the renderer's pixel grid), each timed on its own. The drawing that
// follows is done only in the changed areas, as the desktop draws them, so the pictures are
// uploaded and the caches hold what they hold in the game; it is timed apart (draw_us). Also
// the changed areas a frame hands the renderer, and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "AllocationCounter.h"
#include "GameHarness.h"
#include "engine/base/DrawList.h"
#include "engine/base/FrameMemory.h"
#include "engine/sdl/SdlOffscreen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The renderer's own rounding, as the desktop backend hands it to the frame memory.
class TargetGrid : public engine::PixelGrid {
  public:
    explicit TargetGrid(engine::sdl::SdlRenderer& r) : renderer_(r) {}
    std::optional<engine::PixelSpot> spot(const engine::DrawList& list,
                                          const engine::Texture& texture,
                                          const engine::DrawVertex* six) const override {
        return renderer_.spot(list, texture, six);
    }

  private:
    engine::sdl::SdlRenderer& renderer_;
};

void BM_MainMenuGameSide(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    engine::sdl::OffscreenTarget target(1024 * scale, 768 * scale,
                                        engine::sdl::OffscreenTarget::kWindowFormat);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    if (scale > 1) target.drawAtScale(scale);
    harness::GameSetup setup;
    setup.scale = scale;
    harness::GameHarness session(setup);
    session.boot();
    // Past the title's entrance: the menu as a player leaves it standing.
    session.seconds(4);
    if (session.sceneName() != "MainMenu") {
        state.SkipWithError(("not on the main menu: " + session.sceneName()).c_str());
        return;
    }
    TargetGrid grid(target.renderer());
    engine::FrameMemory memory;
    memory.setPixelGrid(&grid);
    engine::DrawList list;
    const engine::Director& director = session.eng().director();
    engine::sdl::SdlRenderer& renderer = target.renderer();
    auto draw = [&](const engine::FrameChange& change) {
        for (std::size_t i = 0; i < change.areaCount; ++i) {
            const engine::Rect& a = change.areas[i];
            const int x0 = static_cast<int>(std::floor(a.minX()));
            const int y0 = static_cast<int>(std::floor(list.view.height - a.maxY()));
            SDL_Rect clip{x0, y0, static_cast<int>(std::ceil(a.maxX())) - x0,
                          static_cast<int>(std::ceil(list.view.height - a.minY())) - y0};
            SDL_RenderSetClipRect(renderer.get(), &clip);
            renderer.setCull(&clip);
            renderer.clearUnder({0, 0, 0, 255}, list);
            renderer.draw(list);
        }
        SDL_RenderSetClipRect(renderer.get(), nullptr);
        renderer.setCull(nullptr);
        renderer.endFrame();
        SDL_RenderFlush(renderer.get());
    };
    for (int i = 0; i < 8; ++i) {
        session.updateOnly();
        director.buildDrawList(list);
        draw(memory.update(list));
    }
    double update = 0, build = 0, compare = 0, areas = 0, drawn = 0;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::allocationCount();
        const auto t0 = Clock::now();
        session.updateOnly();
        const auto t1 = Clock::now();
        director.buildDrawList(list);
        const auto t2 = Clock::now();
        const engine::FrameChange change = memory.update(list);
        const auto t3 = Clock::now();
        allocations += bench::allocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
        update += std::chrono::duration<double, std::micro>(t1 - t0).count();
        build += std::chrono::duration<double, std::micro>(t2 - t1).count();
        compare += std::chrono::duration<double, std::micro>(t3 - t2).count();
        areas += static_cast<double>(change.areaCount);
        ++frames;
        const auto d0 = Clock::now();
        draw(change);
        drawn += std::chrono::duration<double, std::micro>(Clock::now() - d0).count();
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["update_us"] = update / n;
    state.counters["list_us"] = build / n;
    state.counters["compare_us"] = compare / n;
    state.counters["areas/frame"] = areas / n;
    // The renderer's part, for what the areas cost it (not in the time above).
    state.counters["draw_us"] = drawn / n;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_MainMenuGameSide)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
