// Keeping the last sessions' replays: the newest by their time stay, whatever their names say,
// and the running session's own file is never removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/SessionFiles.h"

namespace {

namespace fs = std::filesystem;

struct File {
    std::string name;
    long age;  // seconds before now of its modification time
};

struct PruneCase {
    const char* name;
    std::vector<File> files;
    std::string current;
    std::set<std::string> removed;
};

void PrintTo(const PruneCase& c, std::ostream* out) {
    *out << c.name;
}

std::string replayName(int day) {
    char name[64];
    std::snprintf(name, sizeof name, "202612%02d-120000-100.replay", day);
    return name;
}

// `n` sessions, one a day, the oldest first, each written on its day.
std::vector<File> daily(int n) {
    std::vector<File> files;
    for (int i = 1; i <= n; ++i) files.push_back({replayName(i), (n - i + 1) * 86400L});
    return files;
}

std::set<std::string> names(std::initializer_list<int> days) {
    std::set<std::string> out;
    for (int d : days) out.insert(replayName(d));
    return out;
}

std::vector<PruneCase> cases() {
    std::vector<PruneCase> c;
    {
        PruneCase p{"twentyFiveInOrder", daily(24), "20261231-120000-100.replay",
                    names({1, 2, 3, 4, 5})};
        p.files.push_back({p.current, 0});
        c.push_back(p);
    }
    {
        // The clock went back: this session's name sorts first, yet it is the newest file.
        PruneCase p{"clockSetBack", daily(24), "20200101-000000-100.replay",
                    names({1, 2, 3, 4, 5})};
        p.files.push_back({p.current, 0});
        c.push_back(p);
    }
    {
        // Names from a later date (another machine, a clock once ahead) on old files go first.
        PruneCase p{"laterNamesOnOldFiles",
                    daily(19),
                    "20261231-120000-100.replay",
                    {"20991231-000000-7.replay", "20991230-000000-7.replay"}};
        p.files.push_back({"20991231-000000-7.replay", 90 * 86400L});
        p.files.push_back({"20991230-000000-7.replay", 91 * 86400L});
        p.files.push_back({p.current, 0});
        c.push_back(p);
    }
    {
        // Equal times: the later names stay. The current one, named first, stays too.
        PruneCase p{"equalTimes", {}, "20260101-000000-1.replay", names({1, 2})};
        for (int i = 1; i <= 21; ++i) p.files.push_back({replayName(i), 3600});
        p.files.push_back({p.current, 3600});
        c.push_back(p);
    }
    {
        // The current file is older than all the others (its time set by hand): still kept.
        PruneCase p{"currentOldestOfAll", daily(22), replayName(1), names({2, 3})};
        c.push_back(p);
    }
    {
        PruneCase p{"fewerThanKept", daily(5), replayName(5), {}};
        c.push_back(p);
    }
    {
        // Other files are not replays of ours and stay, however old.
        PruneCase p{"otherFilesStay", daily(20), "20261231-120000-100.replay", names({1})};
        p.files.push_back({p.current, 0});
        p.files.push_back({"notes.txt", 999 * 86400L});
        p.files.push_back({"old.replay.bak", 999 * 86400L});
        c.push_back(p);
    }
    return c;
}

class PruneReplays : public ::testing::TestWithParam<PruneCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, PruneReplays, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(PruneReplays, KeepsTheNewestByTimeAndAlwaysTheSessionsOwn) {
    const PruneCase& c = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("gelarion-prune-" + std::to_string(::getpid()) + "-" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto now = fs::file_time_type::clock::now();
    for (const File& f : c.files) {
        std::ofstream(dir / f.name) << "gelarion-replay 1\n";
        fs::last_write_time(dir / f.name, now - std::chrono::seconds(f.age));
    }
    pruneReplays(dir.string(), (dir / c.current).string(), SessionFiles::kKeptSessions);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    std::set<std::string> expected;
    for (const File& f : c.files)
        if (!c.removed.contains(f.name)) expected.insert(f.name);
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(left.contains(c.current));
    fs::remove_all(dir);
}

}  // namespace
