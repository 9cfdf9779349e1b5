// A whole day 15 on the first machine, played in this process by the serving player on the
// headless backend frame by frame as the runner steps them, from the scene's set-up to its
// end-of-day alert. Reports game time over wall time. The player passes the day well before
// its 600 s are up; the idle day below runs the clock down to 00:00 with nobody served.
#include <benchmark/benchmark.h>

#include <chrono>

#include "ConeStrategy.h"
#include "DayPlayer.h"
#include "GameHarness.h"
#include "HarnessTable.h"
#include "Smoke.h"
#include "game/shell/SceneManager.h"

namespace {

constexpr int kDay = 15;
constexpr double kDaySeconds = 7.5 + 600;  // opening, then the day's clock

// Boots the game with day 15 stored and opens its scene.
void openDay(harness::GameHarness& session) {
    session.store().setBool("IsFirstTime", true);
    session.store().setInt("M1_DayNumber", kDay);
    session.boot();
    SceneManager::OnScreen1();
    session.frames(1);
}

void BM_PlayDay15(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int serves = 0, passed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        harness::GameHarness session;
        openDay(session);
        harness::HarnessTable table(session);
        const double start = session.now();
        player::RewardLedger ledger(start);
        player::DayPlayer player(table, ledger, player::kConeStrategy);
        state.ResumeTiming();

        auto t0 = std::chrono::steady_clock::now();
        bool alert = player.play(kDaySeconds + 3).alertShown;
        auto t1 = std::chrono::steady_clock::now();

        state.PauseTiming();
        gameSeconds += session.now() - start;
        wallSeconds += std::chrono::duration<double>(t1 - t0).count();
        serves += player.outcome().serves;
        if (alert && session.node("alertPanel")) ++passed;
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / n;
    state.counters["serves"] = serves / n;
    state.counters["alert_shown"] = passed / n;
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_PlayDay15)->Unit(benchmark::kMillisecond)->Iterations(bench::counted(3));

void BM_IdleDay15(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        harness::GameHarness session;
        openDay(session);
        const double start = session.now();
        state.ResumeTiming();

        // Only the game's frames are timed: the alert is looked for once, after them.
        auto t0 = std::chrono::steady_clock::now();
        session.seconds(kDaySeconds + 3);
        auto t1 = std::chrono::steady_clock::now();

        state.PauseTiming();
        gameSeconds += session.now() - start;
        wallSeconds += std::chrono::duration<double>(t1 - t0).count();
        if (session.node("alertPanel")) ++lost;
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / n;
    state.counters["alert_shown"] = lost / n;
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_IdleDay15)->Unit(benchmark::kMillisecond)->Iterations(bench::counted(3));

}  // namespace
