// Peak resident memory over a 30-minute headless session from a fresh install: the title
// screen, the machine choice, the instruction page, the guided demo, then day after day played
// by the serving player (Next after each alert), all in virtual time. It runs in a fresh child
// process, so the figure is the session's own peak: VmHWM. (The child's ru_maxrss would also
// count this process's peak, which the kernel carries across the exec; run the child from a
// shell, `gelarion_bench --memory-session 1800`, to see both agree.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "ChildModes.h"
#include "ChildProcess.h"
#include "ConeStrategy.h"
#include "DayPlayer.h"
#include "GameHarness.h"
#include "Gestures.h"
#include "HarnessTable.h"
#include "LowerConeStrategy.h"
#include "ProcessMemory.h"

namespace {

constexpr double kSessionSeconds = 30 * 60;
constexpr int kAfterTapFrames = 120;  // menus change a while after their button
constexpr int kWaitFrames = 30;

void BM_SessionPeakMemory30Min(benchmark::State& state) {
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bench::ChildResult r =
            bench::runSelf({bench::kMemorySessionFlag, std::to_string(kSessionSeconds)});
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok || !r.values.count("peak_MB")) {
            state.SkipWithError(("the session child failed: " + r.output).c_str());
            return;
        }
        for (const char* k : {"peak_MB", "game_s", "days", "scenes", "stored_day"})
            state.counters[k] = r.values[k];
        state.counters["x_realtime"] = r.values["game_s"] / wall;
    }
}
BENCHMARK(BM_SessionPeakMemory30Min)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace bench {

int runMemorySession(double seconds) {
    harness::GameHarness session;  // nothing stored: a fresh install
    session.boot();
    harness::HarnessTable table(session);
    auto tapWhenStill = [&](const std::string& name) {
        return player::tapWhenStill(table,
                                    [&](const player::SceneView& v) { return v.find(name); });
    };
    std::set<std::string> scenes;
    int days = 0;
    while (session.now() < seconds) {
        const std::string name = session.sceneName();
        scenes.insert(name);
        if (name == "MainMenu" || name == "ChooseBunch" || name == "Instruction") {
            const char* button = name == "MainMenu"      ? "playButton"
                                 : name == "ChooseBunch" ? "card1"
                                                         : "nextButton";
            if (tapWhenStill(button)) session.frames(kAfterTapFrames);
        } else if (name == "Screen1Pre" || name == "Screen1") {
            // The first three days' orders name the lower cream alone.
            player::RewardLedger ledger(session.now());
            player::DayPlayer player(
                table, ledger,
                name == "Screen1Pre" ? player::kLowerConeStrategy : player::kConeStrategy);
            if (player.play(seconds - session.now()).alertShown) {
                ++days;
                tapWhenStill("alertNextButton");
                session.frames(kWaitFrames);
            }
        } else {
            session.frames(kWaitFrames);  // the demo plays itself
        }
    }
    std::printf("peak_MB %.2f\nmaxrss_MB %.2f\ngame_s %.1f\ndays %d\nscenes %zu\nstored_day %d\n",
                peakResidentMegabytes(), maxRssMegabytes(), session.now(), days, scenes.size(),
                session.store().getInt("M1_DayNumber"));
    for (const std::string& s : scenes) std::printf("# scene %s\n", s.c_str());
    return 0;
}

}  // namespace bench
