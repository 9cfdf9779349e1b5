// When a session crashes (a fatal signal, or a sanitizer's report in the sanitizer build), the
// live session's seed and its runner script so far go to standard error and to its replay
// file, so even a crash can be replayed with the runner.
#pragma once

#include <string>

namespace stress {

class ScriptedGame;

// Marks a session as the one a crash reports, for its lifetime.
class LiveSession {
  public:
    // `header` comes first in the report (what ran, the seed, the replay command); the script
    // goes to `scriptPath`.
    LiveSession(std::string header, std::string argsLine, const ScriptedGame& game,
                std::string scriptPath);
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;
};

}  // namespace stress
