// The engine's frame loop in steady state on the headless backend (update only, since it draws
// no frames): timers and actions that already exist. Reports the time per frame and the heap
// allocations per frame (the goal is none).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Actions.h"
#include "engine/core/Backend.h"
#include "engine/core/Layer.h"
#include "engine/headless/HeadlessBackend.h"

using namespace engine;

static void BM_EngineFrameSteadyState(benchmark::State& state) {
    MemorySettingsStore store;
    HeadlessBackend backend({1024, 768});
    Host host(backend, store);
    auto scene = std::make_unique<Scene>();
    auto* layer = scene->addChild(std::make_unique<Layer>());
    host.engine().director().runWithScene(std::move(scene));
    const int n = static_cast<int>(state.range(0));
    int ticks = 0;
    for (int i = 0; i < n; ++i) {
        auto* node = layer->addChild(std::make_unique<Node>());
        node->schedule("tick" + std::to_string(i), seconds(0.01), [&ticks](float) { ++ticks; });
        node->runAction(repeatForever(sequence(moveTo(0.5, {100, 100}), moveTo(0.5, {0, 0}),
                                               delay(0.25), callFunc([&ticks] { ++ticks; }))));
    }
    FrameDriver driver(host);
    driver.frames(120);  // past every first run
    std::uint64_t before = bench::allocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        driver.frames(1);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_EngineFrameSteadyState)->Arg(16)->Arg(256);
