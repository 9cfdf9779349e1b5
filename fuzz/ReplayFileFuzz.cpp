// Fuzz target: the replay reader and the runner agree. Every input is either refused by the
// reader, with a reason and a line that is in the file (0 for the file as a whole), or it runs
// on the headless runner to its end (exit status 0) with no error line. A session whose waits
// add up to more than a minute runs with each wait cut to a second: the runner reads every line
// just the same, and a fuzzer can't afford days of frames per input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/RunnerOptions.h"
#include "app/ScriptRunner.h"
#include "engine/base/Assets.h"
#include "engine/core/Replay.h"
#include "engine/services/Log.h"

namespace {

constexpr double kFullRunSeconds = 60;

std::size_t lineCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

// The commands with every wait at most a second.
std::string shortWaits(const std::string& commands) {
    std::istringstream in(commands);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, value;
        words >> first >> value;
        if (first == "wait" && *engine::scriptNumber(value) > 1) line = "wait 1";
        out += line + '\n';
    }
    return out;
}

double totalWait(const std::string& commands) {
    std::istringstream in(commands);
    double total = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, value;
        words >> first >> value;
        if (first == "wait") total += *engine::scriptNumber(value);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("GELARION_ASSETS");
    engine::assets::setRoot(dir ? dir : GELARION_ASSET_DIR);
    engine::debuglog::setStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Replay replay;
    engine::ReplayError error;
    if (!engine::parseReplay(text, replay, error)) {
        if (error.why.empty() || error.line < 0 ||
            static_cast<std::size_t>(error.line) > lineCount(text))
            std::abort();
        return 0;
    }
    RunnerOptions o;
    o.headless = true;
    o.window = replay.launch.window;
    o.scale = replay.launch.scale;
    o.seed = replay.launch.seed;
    o.clock = replay.launch.clock;
    o.sets = replay.launch.store;
    std::istringstream commands(totalWait(replay.commands) > kFullRunSeconds
                                    ? shortWaits(replay.commands)
                                    : replay.commands);
    std::ostringstream out, errors;
    HeadlessRun how;
    how.readyLines = false;
    how.firstLine = replay.firstCommandLine;
    how.errors = &errors;
    if (runHeadless(o, commands, out, how) != 0 || !errors.str().empty()) {
        std::cerr << "the reader took it, the runner did not: " << errors.str() << out.str();
        std::abort();
    }
    return 0;
}
