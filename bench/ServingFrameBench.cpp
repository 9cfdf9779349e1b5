// Frame cost of the busiest serving moment (see BusyServing): update only, as the engine steps
// it on the headless backend, without the draw list. Reports the time per frame and the heap
// allocations per frame. Each stretch of frames starts from a freshly played set-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "AllocationCounter.h"
#include "BusyServing.h"
#include "engine/base/DrawList.h"

namespace {

std::size_t countNodes(const engine::Node& n) {
    std::size_t total = 1;
    for (const auto& child : n.children()) total += countNodes(*child);
    return total;
}

void BM_BusyServingFrameUpdate(benchmark::State& state) {
    std::unique_ptr<bench::BusyServing> busy;
    int left = 0;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    double nodes = 0, actions = 0, timers = 0;
    for (auto _ : state) {
        if (left == 0) {
            busy.reset();
            busy = std::make_unique<bench::BusyServing>();
            if (!busy->setUp()) {
                state.SkipWithError(busy->error().c_str());
                return;
            }
            left = bench::BusyServing::kWindowFrames;
            engine::Engine& e = busy->session().eng();
            nodes = static_cast<double>(countNodes(*e.director().runningScene()));
            actions = static_cast<double>(e.actions().size());
            timers = static_cast<double>(e.scheduler().size());
        }
        busy->queueNextMove();
        std::uint64_t before = bench::allocationCount();
        auto t0 = std::chrono::steady_clock::now();
        busy->session().updateOnly();
        auto t1 = std::chrono::steady_clock::now();
        allocations += bench::allocationCount() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (--left == 0) {
            std::string why;
            if (!busy->stillBusy(&why)) {
                state.SkipWithError(("the moment ended early: " + why).c_str());
                return;
            }
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
    // What the moment holds, at the start of its stretch.
    state.counters["nodes"] = nodes;
    state.counters["actions"] = actions;
    state.counters["timers"] = timers;
}
BENCHMARK(BM_BusyServingFrameUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same moment's draw list, as a drawing backend has it built after each update.
void BM_BusyServingDrawList(benchmark::State& state) {
    bench::BusyServing busy;
    if (!busy.setUp()) {
        state.SkipWithError(busy.error().c_str());
        return;
    }
    engine::DrawList list;
    const engine::Director& director = busy.session().eng().director();
    director.buildDrawList(list);
    std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        director.buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["allocs/list"] = static_cast<double>(bench::allocationCount() - before) /
                                    static_cast<double>(state.iterations());
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_BusyServingDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
