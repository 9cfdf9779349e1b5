/*
 * Reads a recorded session into memory, parses it, and turns its launch values into runner options
 * for runHeadless, which plays the commands.
 */
#include "app/ReplayRun.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Replay.h"

namespace {

// Far above what a recording may take; a bigger file is no replay of ours.
constexpr std::streamoff kMaxFileBytes = 64 << 20;

}  // namespace

int runReplay(const std::string& path, const RunnerOptions& base, std::ostream& out,
              std::ostream& errors) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors << "error: cannot read replay '" << path << "'\n";
        return 2;
    }
    std::string text;
    char buf[1 << 16];
    // The last block is usually short, which makes read fail, so gcount keeps its bytes from being
    // dropped.
    while (file.read(buf, sizeof buf) || file.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(file.gcount()));
        // Tested per block, so an endless file is given up at most 64 KiB past the limit.
        if (static_cast<std::streamoff>(text.size()) > kMaxFileBytes) {
            errors << "error: replay '" << path << "': too large for a replay\n";
            return 2;
        }
    }
    // The loop ends the same way at the end of the file and on a read error; only bad() tells them
    // apart.
    if (file.bad()) {
        errors << "error: cannot read replay '" << path << "'\n";
        return 2;
    }
    engine::Replay replay;
    engine::ReplayError error;
    if (!engine::parseReplay(text, replay, error)) {
        errors << "error: replay '" << path << "'";
        if (error.line > 0) errors << " line " << error.line;
        errors << ": " << error.why << '\n';
        return 2;
    }
    // What the recording does not set, such as the asset folder, stays as the caller gave it.
    RunnerOptions o = base;
    o.headless = true;
    o.window = replay.launch.window;
    o.scale = replay.launch.scale;
    o.seed = replay.launch.seed;
    o.seedGiven = true;
    o.clock = replay.launch.clock;
    o.clockGiven = true;
    // The recorded settings arrive through sets, so a store path in base must not bring in other
    // progress.
    o.storePath.reset();
    o.sets = replay.launch.store;
    std::istringstream commands(replay.commands);
    HeadlessRun how;
    how.readyLines = false;
    how.firstLine = replay.firstCommandLine;
    how.errors = &errors;
    how.errorPrefix = "replay '" + path + "' ";
    const int status = runHeadless(o, commands, out, how);
    // A session killed or cut off by a power cut still shows what it did, and says so.
    if (status == 0 && replay.cutAfterLine > 0)
        errors << "gelarion: replay '" << path
               << "' has no end line: the session was cut off after line " << replay.cutAfterLine
               << ", and played up to there\n";
    return status;
}
