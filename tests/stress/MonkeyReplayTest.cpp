// A monkey session's script is a faithful replay: the runner, given its args and commands,
// prints exactly the trace the session saw; a broken rule stops the script on its frame; a
// crash still leaves the seed and the script behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MonkeySession.h"
#include "app/RunnerOptions.h"
#include "app/ScriptRunner.h"

namespace stress {
namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The trace lines of runner output ("T KIND TEXT"), without "ready", dump and store lines.
std::vector<std::string> traceLines(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        auto sp = line.find(' ');
        bool stamped = sp != std::string::npos && sp > 4 && line[sp - 4] == '.' &&
                       line.find_first_not_of("0123456789.") == sp;
        if (stamped) out.push_back(line);
    }
    return out;
}

// Runs the script in process, as `gelarion --headless ARGS --script FILE` does.
std::string replayInProcess(const SessionResult& r, int& status) {
    std::string error;
    auto options = parseOptions(words(r.args), error);
    EXPECT_TRUE(options) << error;
    if (!options) return "";
    std::istringstream script(r.script);
    std::ostringstream out;
    status = runHeadless(*options, script, out);
    return out.str();
}

TEST(MonkeyReplay, SessionsReplayToTheSameTraceInTheRunner) {
    struct Case {
        const char* scene;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{"Screen1", 11}, Case{"Screen1Pre", 12}, Case{"Screen2", 13},
                          Case{"Help", 14}, Case{"ChooseBunch", 15}}) {
        SessionLimits limits;
        limits.keepTrace = true;
        limits.mostEvents = 2500;
        SessionResult r = runSession(*routeTo(c.scene), c.seed, limits);
        ASSERT_EQ(r.failure, "") << c.scene;
        ASSERT_GT(r.trace.size(), 50u) << c.scene;
        int status = -1;
        std::vector<std::string> replayed = traceLines(replayInProcess(r, status));
        EXPECT_EQ(status, 0) << c.scene;
        EXPECT_EQ(replayed, r.trace) << c.scene << " session " << c.seed;
    }
}

// A further rule that breaks when the machine choice opens, on the way into a day.
SessionLimits breaksAtMachineChoice() {
    SessionLimits limits;
    limits.keepTrace = true;
    limits.extraRule = [](ScriptedGame& g) {
        return g.sceneName() == "ChooseBunch" ? std::string("reached ChooseBunch") : "";
    };
    return limits;
}

TEST(MonkeyReplay, ABrokenRuleEndsTheScriptOnItsFrameAndTheRunnerReplaysIt) {
    const SceneRoute& route = *routeTo("Screen1");
    SessionResult r = runSession(route, 42, breaksAtMachineChoice());
    ASSERT_EQ(r.failure, "reached ChooseBunch");
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back().substr(r.trace.back().find(' ') + 1), "scene ChooseBunch");

    std::filesystem::path file = std::filesystem::temp_directory_path() / "monkey-replay-42.script";
    std::ofstream(file) << r.script;
    std::string report = failureReport(route, 42, r, file.string());
    EXPECT_NE(report.find("session 42 broke a rule: reached ChooseBunch"), std::string::npos);
    EXPECT_NE(report.find("--headless " + r.args + " --script " + file.string()),
              std::string::npos);
    EXPECT_NE(report.find("# args: " + r.args + "\n"), std::string::npos);

    // The real executable, with the args the report names.
    std::string command = std::string(GELARION_EXECUTABLE) + " --headless " + r.args +
                          " --script " + file.string() + " 2>&1";
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
        EXPECT_EQ(pclose(p), 0);
    }
    EXPECT_EQ(traceLines(output), r.trace);
    // It ends with the state at that frame: the machine choice's nodes and the store.
    EXPECT_NE(output.find("node card1 button"), std::string::npos);
    EXPECT_NE(output.find("M1_DayNumber="), std::string::npos);
    std::filesystem::remove(file);
}

TEST(MonkeyReplayDeathTest, ACrashLeavesTheSeedAndTheScript) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = replayPath(*routeTo("Screen1"), 7);
    std::filesystem::remove(path);
    SessionLimits limits;
    limits.extraRule = [](ScriptedGame& g) {
        if (g.sceneName() == "ChooseBunch") std::raise(SIGSEGV);
        return std::string();
    };
    EXPECT_DEATH(runSession(*routeTo("Screen1"), 7, limits),
                 "Monkey session in Screen1, seed 7: crashed.*replay: gelarion --headless "
                 "--window .* --script .*monkey-Screen1-7.script.*--- replay script ---.*# args: "
                 "--window .*down .*--- end of replay script ---");
    std::ifstream written(path);
    std::string first;
    std::getline(written, first);
    EXPECT_EQ(first.rfind("# args: --window ", 0), 0u) << first;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace stress
