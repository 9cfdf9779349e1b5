// One monkey session: a fresh game on the runner's options, the way into one scene, then
// random gestures with every rule checked after every frame, until the session's budget is
// spent or a while after the scene was left. A broken rule or a crash yields the seed and a
// runner script that replays the session up to that frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SceneRoutes.h"

namespace stress {

struct SessionResult {
    std::string failure;  // the broken rule, "" when every rule held
    std::string script;   // the replay: "# args: ..." and the commands
    std::string args;     // the runner options alone
    std::map<std::string, std::uint64_t> eventsByScene;
    std::map<std::string, std::uint64_t> changes;  // "From -> To"
    std::uint64_t frames = 0;
    std::uint64_t daysPassed = 0, daysLost = 0, coinsCollected = 0;
    bool reachedScene = false;
    std::vector<std::string> trace;  // as the runner prints it, with SessionLimits::keepTrace
};

struct SessionLimits {
    int mostEvents = 3000;
    // Events the session goes on for after leaving its scene.
    int mostEventsElsewhere = 200;
    double mostSeconds = 20 * 60;
    bool keepTrace = false;
    // A further rule, for tests of the failure path: "" while it holds.
    std::function<std::string(ScriptedGame&)> extraRule;
};

// Where a session's replay script goes: monkey-<scene>-<seed>.script in the working folder,
// as an absolute path so the report's commands run from anywhere.
std::string replayPath(const SceneRoute& route, std::uint64_t seed);

// Runs the session `seed` for a route.
SessionResult runSession(const SceneRoute& route, std::uint64_t seed, const SessionLimits& limits);

// The text a failure prints: what broke, the seed, the commands to replay it and the script.
std::string failureReport(const SceneRoute& route, std::uint64_t seed, const SessionResult& r,
                          const std::string& scriptPath);

}  // namespace stress
