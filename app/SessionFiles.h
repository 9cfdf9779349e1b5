// The files a desktop session writes as it goes: its replay (the file --record names, and a new
// one among the last sessions kept in the user's data folder) and its trace (--trace). A fatal
// error or a crash signal closes the replays so they stay whole, and says where they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunnerOptions.h"

namespace engine {
class ReplayRecorder;
}

// The folder of kept replays: gelarion/replays in the XDG data directory.
std::string replayDirectory();

// Removes the oldest ".replay" files of `dir` by their modification time (names can't be
// trusted: a clock set back, files from another machine) so that `keep` remain, `current`, the
// running session's own file, always among them.
void pruneReplays(const std::string& dir, const std::string& current, std::size_t keep);

class SessionFiles {
  public:
    // Sessions kept in the replay folder; the oldest go first.
    static constexpr std::size_t kKeptSessions = 20;

    // Opens the files. False with `error` set when a file the options name cannot be made; the
    // kept replay is a convenience, and trouble with it is only noted.
    bool open(const RunnerOptions& o, std::string& error);
    ~SessionFiles();

    void writeReplay(std::string_view text);
    void writeTrace(std::string_view text);
    bool tracing() const { return traceFd_ >= 0; }
    // The replay files of this session, for messages.
    const std::vector<std::string>& replayPaths() const { return paths_; }
    std::string whereReplays() const;

    // From now on a crash signal, std::terminate or exit() (a lost display connection) closes
    // `recorder`'s replay after the frame that was running and names the files on standard
    // error. Undone by the destructor.
    void armCrashHandlers(const engine::ReplayRecorder& recorder);
    void disarmCrashHandlers();

  private:
    std::vector<int> replayFds_;
    std::vector<std::string> paths_;
    int traceFd_ = -1;
    bool armed_ = false;
};
