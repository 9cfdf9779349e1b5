/*
 * Runs one seeded session and turns its outcome into a result, a replay script and a failure text.
 * runSession() sets up the game from the route and the dice, hangs the rule check on every frame,
 * and hands over to play(), which enters the scene and makes gestures until a limit or a failure
 * stops it. The setup, the way in and the monkey share one Dice, so an added or reordered draw
 * changes what an existing seed plays.
 */
#include "MonkeySession.h"

#include <cstdio>
#include <filesystem>

#include "CrashReport.h"
#include "InvariantChecker.h"
#include "Monkey.h"

namespace stress {

namespace {

constexpr double kFramesPerSecond = 60;

std::string header(const SceneRoute& route, std::uint64_t seed, const std::string& why) {
    return "# Monkey session in " + std::string(route.scene) + ", seed " + std::to_string(seed) +
           ": " + why + "\n";
}

// Days won and lost, and coins collected, from the serving scenes' log lines.
void count(const std::vector<TraceEvent>& trace, SessionResult& r) {
    // Only a "Serve Count" line that also holds " and Time=" is a day won; without it the day is
    // lost.
    for (const TraceEvent& e : trace) {
        if (e.kind != "log") continue;
        if (e.text.rfind("Serve Count = ", 0) == 0)
            ++(e.text.find(" and Time=") != std::string::npos ? r.daysPassed : r.daysLost);
        else if (e.text.rfind("Score = ", 0) == 0)
            ++r.coinsCollected;
    }
}

// The way in, then gestures until the budget is spent or a while after the scene was left.
void play(ScriptedGame& game, const SceneRoute& route, Dice& dice, const SessionLimits& limits,
          SessionResult& r) {
    game.boot();
    route.enter(game, dice);
    r.reachedScene = game.sceneName() == route.scene;
    // A failure already set by a frame check on the way in is kept, as it tells more than the
    // missed scene.
    if (!r.reachedScene && r.failure.empty())
        r.failure = "did not reach " + std::string(route.scene);

    // Created after the way in, because the constructor draws the temperament from the same dice.
    Monkey monkey(game, dice);
    std::uint64_t started = game.events();
    std::uint64_t leftAt = 0;
    bool left = false;
    while (!game.stopped() && r.failure.empty()) {
        std::uint64_t done = game.events() - started;
        if (done >= static_cast<std::uint64_t>(limits.mostEvents)) break;
        if (game.framesRun() / kFramesPerSecond > limits.mostSeconds) break;
        // Set once and not cleared, so coming back to the scene does not restart the count of
        // events elsewhere.
        if (!left && game.sceneName() != route.scene) {
            left = true;
            leftAt = game.events();
        }
        if (left &&
            game.events() - leftAt >= static_cast<std::uint64_t>(limits.mostEventsElsewhere))
            break;
        monkey.gesture();
    }
    monkey.liftFinger();
}

}  // namespace

std::string replayPath(const SceneRoute& route, std::uint64_t seed) {
    std::string name =
        "monkey-" + std::string(route.scene) + "-" + std::to_string(seed) + ".script";
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(name, ec);
    // If the working folder cannot be resolved, the bare file name is used.
    return ec ? name : full.string();
}

SessionResult runSession(const SceneRoute& route, std::uint64_t seed, const SessionLimits& limits) {
    SessionResult r;
    Dice dice(seed);
    GameSetup setup;
    route.setup(dice, setup);
    r.args = setup.args();
    std::string argsLine = "# args: " + r.args + "\n";

    ScriptedGame game(setup);
    if (limits.keepTrace) game.keepTrace();
    InvariantChecker checker;
    // Runs after each frame and holds r, checker and limits by reference. The extra rule is asked
    // only when the checker finds nothing, and returning false reports the broken rule to the
    // game.
    game.setFrameCheck([&](const std::vector<TraceEvent>& trace) {
        count(trace, r);
        r.failure = checker.afterFrame(game, trace);
        if (r.failure.empty() && limits.extraRule) r.failure = limits.extraRule(game);
        return r.failure.empty();
    });
    std::string path = replayPath(route, seed);
    // The heading and the replay command are handed over before play starts, so they are ready if
    // the process dies midway.
    LiveSession live(header(route, seed, "crashed") + "# replay: gelarion --headless " + r.args +
                         " --script " + path + "\n",
                     argsLine, game, path);
    try {
        play(game, route, dice, limits, r);
    } catch (const std::exception& e) {
        // The runner stops on the same exception (an asset error exits with status 3).
        r.failure = std::string("exception: ") + e.what();
    }

    r.eventsByScene = game.eventsByScene();
    r.changes = checker.changes();
    r.frames = game.framesRun();
    r.trace = game.trace();
    r.script = header(route, seed, r.failure.empty() ? "every rule held" : r.failure) + argsLine +
               game.script();
    // On a failure the replay ends by printing the nodes and the store as they stood at that
    // frame.
    if (!r.failure.empty()) r.script += "dump\nstore\n";
    return r;
}

std::string failureReport(const SceneRoute& route, std::uint64_t seed, const SessionResult& r,
                          const std::string& scriptPath) {
    std::string out = "monkey: " + std::string(route.scene) + " session " + std::to_string(seed) +
                      " broke a rule: " + r.failure + "\n";
    out += "  replay:  build/gelarion --headless " + r.args + " --script " + scriptPath + "\n";
    out += "  or:      tests/e2e/run_script.sh build/gelarion " + scriptPath + "\n";
    // The filter ends in the scene's name, which is the test parameter's name, and matches both
    // the short and the long suite.
    out += "  in process: GELARION_MONKEY_SESSION=" + std::to_string(seed) +
           " build/tests/stress/stress_tests --gtest_filter='*SceneMonkey*/" + route.scene + "'\n";
    out += "--- replay script ---\n" + r.script + "--- end of replay script ---\n";
    return out;
}

}  // namespace stress
