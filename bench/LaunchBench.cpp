// Launch to the first drawn frame of the main menu: the start-up check of the asset pack as
// main runs it, the game application launched on the headless backend (device class,
// first-run defaults, main menu set-up), its first frame, the draw list, and one software
// render of it into a new offscreen target, which decodes every picture the menu shows.
// Measured warm in this process, and cold in fresh processes; and the asset check's hashing of
// every picture on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ChildModes.h"
#include "ChildProcess.h"
#include "GameHarness.h"
#include "Smoke.h"
#include "app/AssetCheck.h"
#include "engine/base/Assets.h"
#include "engine/base/ContentHash.h"
#include "engine/sdl/SdlOffscreen.h"
#include "game/shell/HostActivity.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kColdLaunches = 5;

struct Launch {
    double seconds = -1;  // from nothing to the first frame drawn; -1 when the menu did not show
    double checkSeconds = 0;  // of which the asset check
};

Launch launchToFirstFrame() {
    harness::useBuiltAssets();
    Launch out;
    auto t0 = Clock::now();
    if (!checkAssetPack(engine::assets::root()).empty()) return out;
    out.checkSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    engine::MemorySettingsStore store;
    engine::HeadlessBackend backend({1024, 768});
    engine::Host host(backend, store);
    registerHostActivity();
    GameApp app(host.engine());
    if (!host.launch(app)) return out;
    host.frame(engine::frameTime(1) - engine::frameTime(0));
    engine::DrawList list;
    host.engine().director().buildDrawList(list);
    engine::sdl::OffscreenTarget target(1024, 768);
    if (!target.ok()) return out;
    target.renderer().draw(list);
    SDL_RenderFlush(target.renderer().get());
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    engine::Scene* scene = host.engine().director().runningScene();
    if (scene && scene->title() == "MainMenu" && !list.commands.empty()) out.seconds = s;
    return out;
}

void BM_LaunchToFirstFrameWarm(benchmark::State& state) {
    double check = 0;
    for (auto _ : state) {
        Launch l = launchToFirstFrame();
        if (l.seconds < 0) {
            state.SkipWithError("the main menu did not show");
            return;
        }
        state.SetIterationTime(l.seconds);
        check += l.checkSeconds;
    }
    state.counters["asset_check_ms"] = check / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_LaunchToFirstFrameWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LaunchToFirstFrameCold(benchmark::State& state) {
    std::vector<double> ms, check;
    for (auto _ : state) {
        for (int i = 0; i < bench::counted(kColdLaunches); ++i) {
            bench::ChildResult r = bench::runSelf({bench::kLaunchOnceFlag});
            if (!r.ok || !r.values.count("launch_ms")) {
                state.SkipWithError(("the launch child failed: " + r.output).c_str());
                return;
            }
            ms.push_back(r.values["launch_ms"]);
            check.push_back(r.values["asset_check_ms"]);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(check.begin(), check.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["asset_check_median_ms"] = check[check.size() / 2];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_LaunchToFirstFrameCold)->Iterations(1)->Unit(benchmark::kMillisecond);

// The part of the asset check that reads every picture whole and hashes it: the rest of the
// check (headers, the font, particle files, sounds) is the check's time less this.
void BM_AssetCheckPictureHashes(benchmark::State& state) {
    harness::useBuiltAssets();
    const std::string& root = engine::assets::root();
    std::vector<std::string> files;
    std::ifstream manifest(root + "/" + kPackManifest);
    for (std::string line; std::getline(manifest, line);)
        if (auto tab = line.find("\tsum\t"); tab != std::string::npos)
            files.push_back(root + "/" + line.substr(0, tab));
    std::uint64_t bytes = 0;
    for (auto _ : state)
        for (const std::string& f : files) {
            auto c = engine::hashFile(f);
            if (!c) {
                state.SkipWithError(("cannot read " + f).c_str());
                return;
            }
            bytes += c->bytes;
            benchmark::DoNotOptimize(c->hash);
        }
    state.counters["pictures"] = static_cast<double>(files.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_AssetCheckPictureHashes)->Unit(benchmark::kMillisecond);

}  // namespace

namespace bench {

int runLaunchOnce() {
    Launch l = launchToFirstFrame();
    if (l.seconds < 0) return 1;
    std::printf("launch_ms %.3f\nasset_check_ms %.3f\n", l.seconds * 1e3, l.checkSeconds * 1e3);
    return 0;
}

}  // namespace bench
