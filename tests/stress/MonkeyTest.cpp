// Monkey runs in every scene: sessions of random touches until the scene has had its share of
// events, every rule checked after every frame. The short runs are part of the ordinary
// suite; the Long ones (label `long`) give each scene at least 100,000 events.
//   GELARION_MONKEY_SEED=N     the run's seed (printed; random otherwise)
//   GELARION_MONKEY_EVENTS=N   events per scene instead of the default
//   GELARION_MONKEY_SESSION=N  only the session with this seed (from a failure report)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "MonkeySession.h"

namespace stress {
namespace {

// Set by the build: fewer in the sanitizer build, never under 100,000 in a long run.
constexpr std::uint64_t kShortEvents = GELARION_MONKEY_SHORT_EVENTS;
constexpr std::uint64_t kLongEvents = GELARION_MONKEY_LONG_EVENTS;
static_assert(kLongEvents >= 100000);

std::optional<std::uint64_t> fromEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::strtoull(v, nullptr, 10);
}

std::uint64_t runSeed() {
    static const std::uint64_t seed = [] {
        if (auto s = fromEnv("GELARION_MONKEY_SEED")) return *s;
        return static_cast<std::uint64_t>(std::random_device{}()) % 1000000000;
    }();
    return seed;
}

// splitmix64: well-spread session seeds from the run's seed, the scene and the session number.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}
std::uint64_t sessionSeed(std::uint64_t run, std::size_t scene, std::uint64_t n) {
    return mix(mix(run * 16 + scene) + n) % 1000000000000ULL;
}

struct Tally {
    std::map<std::string, std::uint64_t> events, changes;
    std::uint64_t sessions = 0, frames = 0, daysPassed = 0, daysLost = 0, coins = 0;
    void add(const SessionResult& r) {
        ++sessions;
        for (const auto& [k, v] : r.eventsByScene) events[k] += v;
        for (const auto& [k, v] : r.changes) changes[k] += v;
        frames += r.frames;
        daysPassed += r.daysPassed;
        daysLost += r.daysLost;
        coins += r.coinsCollected;
    }
};

std::string summary(const char* scene, const Tally& t) {
    std::string out = "monkey: " + std::string(scene) + ": " + std::to_string(t.events.at(scene)) +
                      " events in the scene, " + std::to_string(t.sessions) + " sessions, " +
                      std::to_string(t.frames) + " frames (" + std::to_string(t.frames / 3600) +
                      " virtual minutes); days won " + std::to_string(t.daysPassed) + ", lost " +
                      std::to_string(t.daysLost) + "; coins collected " + std::to_string(t.coins) +
                      "\n  events elsewhere:";
    for (const auto& [k, v] : t.events)
        if (k != scene)
            out += " " + (k.empty() ? std::string("(none)") : k) + " " + std::to_string(v);
    out += "\n  scene changes:";
    for (const auto& [k, v] : t.changes) out += " [" + k + "] " + std::to_string(v);
    return out + "\n";
}

SessionLimits limitsFor(std::uint64_t seed) {
    SessionLimits l;
    // Some sessions are long enough to play the last day (75 serves in ten minutes) through.
    l.mostEvents = seed % 7 == 0 ? 25000 : 300 + static_cast<int>(seed % 3700);
    l.mostEventsElsewhere = static_cast<int>(seed % 250);
    return l;
}

// Sessions until the scene has had `goal` events; the first broken rule fails the test with
// its report and replay file.
void runMonkey(const char* scene, std::uint64_t goal) {
    const SceneRoute* route = routeTo(scene);
    ASSERT_NE(route, nullptr);
    std::size_t index = static_cast<std::size_t>(route - sceneRoutes().data());
    if (auto only = fromEnv("GELARION_MONKEY_SESSION")) {
        SessionResult r = runSession(*route, *only, limitsFor(*only));
        std::cout << r.script;
        EXPECT_EQ(r.failure, "");
        return;
    }
    std::uint64_t run = runSeed();
    std::cout << "monkey: run seed " << run << " (GELARION_MONKEY_SEED), goal " << goal
              << " events in " << scene << "\n";
    Tally tally;
    tally.events[scene] = 0;
    for (std::uint64_t n = 0; tally.events[scene] < goal; ++n) {
        // A scene that sessions no longer reach would never finish.
        ASSERT_LT(n, goal) << "sessions do not reach " << scene;
        std::uint64_t seed = sessionSeed(run, index, n);
        SessionResult r = runSession(*route, seed, limitsFor(seed));
        tally.add(r);
        if (!r.failure.empty()) {
            std::string path = replayPath(*route, seed);
            std::ofstream(path) << r.script;
            ADD_FAILURE() << failureReport(*route, seed, r, path);
            return;
        }
    }
    std::cout << summary(scene, tally);
    ::testing::Test::RecordProperty("events", std::to_string(tally.events[scene]));
    ::testing::Test::RecordProperty("sessions", std::to_string(tally.sessions));
}

const char* const kScenes[] = {"MainMenu", "ChooseBunch", "Instruction", "Help",
                               "Screen1",  "Screen1Pre",  "Screen2"};

std::string sceneNamed(const ::testing::TestParamInfo<const char*>& p) {
    return p.param;
}

class SceneMonkey : public ::testing::TestWithParam<const char*> {};
TEST_P(SceneMonkey, RandomTouchesKeepEveryRule) {
    runMonkey(GetParam(), fromEnv("GELARION_MONKEY_EVENTS").value_or(kShortEvents));
}
INSTANTIATE_TEST_SUITE_P(EveryScene, SceneMonkey, ::testing::ValuesIn(kScenes), sceneNamed);

class LongSceneMonkey : public ::testing::TestWithParam<const char*> {};
TEST_P(LongSceneMonkey, HundredThousandEventsKeepEveryRule) {
    runMonkey(GetParam(), fromEnv("GELARION_MONKEY_EVENTS").value_or(kLongEvents));
}
INSTANTIATE_TEST_SUITE_P(EveryScene, LongSceneMonkey, ::testing::ValuesIn(kScenes), sceneNamed);

}  // namespace
}  // namespace stress
