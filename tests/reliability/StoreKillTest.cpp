// Kills a child process that keeps writing the coin balance and day number, at random moments:
// after every kill the store opens undamaged and holds the last write that returned or the one
// in flight, and a reader polling the path meanwhile never sees a partial file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/services/SettingsFileFormat.h"
#include "engine/services/SettingsStore.h"
#include "tests/engine/services/TempDir.h"
#include "tests/engine/services/TraceRecorder.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using testing::readBytes;
using testing::TempDir;
using testing::TraceRecorder;

constexpr int kDefaultKills = 200;
// A set takes about a millisecond here; up to 20 ms lets a kill land anywhere in a run of
// writes, including before the first one, while 200 rounds stay well under half a minute.
constexpr int kMaxDelayUs = 20'000;
constexpr int kReadyTimeoutMs = 20'000;
constexpr auto kObservePause = std::chrono::microseconds(200);

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// The two values the child writes; a key never written yet reads 0.
struct Progress {
    std::int32_t coins = 0;
    std::int32_t day = 0;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "{valuecoin " << p.coins << ", M1_DayNumber " << p.day << "}";
}

std::int32_t intOf(const settingsfile::Values& values, const std::string& key) {
    auto it = values.find(key);
    const std::int32_t* value =
        it == values.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : 0;
}

// The child sets coins START, day START, coins START+1, ...: the state after its k-th set.
Progress afterSets(const Progress& before, std::int32_t start, int k) {
    Progress p = before;
    if (k >= 1) p.coins = start + (k - 1) / 2;
    if (k >= 2) p.day = start + (k - 2) / 2;
    return p;
}

// How many sets of the child produce `now`, if any.
std::optional<int> setsBehind(const Progress& before, std::int32_t start, const Progress& now) {
    if (now == before) return 0;
    const int first = 2 * (now.coins - start) + 1;
    for (int k : {first, first + 1})
        if (k >= 1 && afterSets(before, start, k) == now) return k;
    return std::nullopt;
}

// One store_writer process with its standard output on a pipe; killed and reaped when dropped.
class Writer {
  public:
    Writer(const std::string& path, std::int32_t start, const std::string& errorLog) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::string startText = std::to_string(start);
        const char* argv[] = {GELARION_STORE_WRITER, path.c_str(), startText.c_str(), nullptr};
        int err = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(fds[1], STDOUT_FILENO);
            if (err >= 0) ::dup2(err, STDERR_FILENO);
            ::execv(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        ::close(fds[1]);
        if (err >= 0) ::close(err);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        out_ = fds[0];
    }
    ~Writer() {
        if (pid_ > 0) killAndReap();
        if (out_ >= 0) ::close(out_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return pid_ > 0 && out_ >= 0; }

    // Reads what the child reported so far (waiting up to timeoutMs for something); false at EOF.
    bool readReports(int timeoutMs) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return true;
        char buffer[4096];
        ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending_.find('\n')) != std::string::npos;) {
            std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            if (line == "ready") {
                ready_ = true;
            } else {
                lastReport_ = line;
                ++reports_;
            }
        }
        return true;
    }

    // SIGKILL, then reap; returns the wait status.
    int killAndReap() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    void drain() {
        while (readReports(-1)) {
        }
    }

    bool ready() const { return ready_; }
    int reports() const { return reports_; }
    const std::string& lastReport() const { return lastReport_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    bool ready_ = false;
    int reports_ = 0;
    std::string lastReport_;
};

class StoreKill : public ::testing::Test {
  protected:
    // Reads the path as another process would at any moment: absent before the first write,
    // otherwise a complete, valid file holding the state after every set reported so far.
    void observe(const Progress& before, std::int32_t start, int reportedSets) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            EXPECT_FALSE(everSeen) << "the store file disappeared";
            return;
        }
        auto decoded = settingsfile::decode(readBytes(path));
        ASSERT_EQ(decoded.error, "") << "a reader saw a partial or damaged file";
        Progress now{intOf(decoded.values, "valuecoin"), intOf(decoded.values, "M1_DayNumber")};
        std::optional<int> sets = setsBehind(before, start, now);
        ASSERT_TRUE(sets.has_value()) << now << " is no state the writer passes through";
        EXPECT_GE(*sets, reportedSets) << now << " is older than a set that returned";
        everSeen = true;
        ++observations;
    }

    // Only the file itself and temporary files a kill left behind, never a damaged copy.
    void expectOnlyStoreFiles() {
        leftoverTemps = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            if (name == "settings" || name == "writer.log") continue;
            EXPECT_TRUE(name.starts_with("settings.tmp-") || name == "settings.lock")
                << "unexpected file " << name;
            ++leftoverTemps;
        }
    }

    TempDir dir;
    std::string path = dir.file("settings");
    std::string errorLog = dir.file("writer.log");
    bool everSeen = false;
    long observations = 0;
    int leftoverTemps = 0;
};

TEST_F(StoreKill, EveryKillLeavesTheLastReturnedWriteOrALaterOne) {
    const int kills = envInt("GELARION_KILLS", kDefaultKills);
    const auto seed = static_cast<std::uint64_t>(
        envInt("GELARION_KILL_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
    std::cout << "kill test: seed " << seed << ", " << kills
              << " kills (replay with GELARION_KILL_SEED=" << seed << ")" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> delayUs(0, kMaxDelayUs);

    Progress stored;  // what the file held after the previous kill
    std::int32_t start = 1;
    long totalReports = 0;
    int inFlightLanded = 0, killedBeforeFirstWrite = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        const auto delay = std::chrono::microseconds(delayUs(random));
        Writer writer(path, start, errorLog);
        ASSERT_TRUE(writer.started());
        for (auto until = Clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
             !writer.ready() && Clock::now() < until;)
            ASSERT_TRUE(writer.readReports(50)) << "the writer exited before opening the store";
        ASSERT_TRUE(writer.ready()) << "the writer did not open the store";

        for (auto killAt = Clock::now() + delay; Clock::now() < killAt;) {
            ASSERT_TRUE(writer.readReports(0)) << "the writer exited on its own";
            observe(stored, start, writer.reports());
            if (HasFatalFailure()) return;
            std::this_thread::sleep_for(kObservePause);
        }
        int status = writer.killAndReap();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        writer.drain();
        observe(stored, start, writer.reports());
        if (HasFatalFailure()) return;

        // Each report follows a set that returned; the next set may or may not have landed.
        const int k = writer.reports();
        if (k > 0) {
            Progress reported = afterSets(stored, start, k);
            std::string expected = k % 2 == 1 ? "valuecoin " + std::to_string(reported.coins)
                                              : "M1_DayNumber " + std::to_string(reported.day);
            ASSERT_EQ(writer.lastReport(), expected);
        }
        TraceRecorder recorder;
        FileSettingsStore reopened(path);
        EXPECT_EQ(recorder.texts("log"), std::vector<std::string>{});
        Progress now{reopened.getInt("valuecoin"), reopened.getInt("M1_DayNumber")};
        Progress returned = afterSets(stored, start, k), inFlight = afterSets(stored, start, k + 1);
        ASSERT_TRUE(now == returned || now == inFlight)
            << "after " << k << " reported sets the store holds " << now << ", expected "
            << returned << " or " << inFlight;
        expectOnlyStoreFiles();
        ASSERT_EQ(readBytes(errorLog), "") << "the writer logged a problem";

        totalReports += k;
        inFlightLanded += now == inFlight && !(now == returned) ? 1 : 0;
        killedBeforeFirstWrite += k == 0 ? 1 : 0;
        stored = now;
        start = std::max(now.coins, now.day) + 1;
    }
    std::cout << "kill test: " << kills << " kills survived, " << totalReports
              << " writes reported, the write in flight landed in " << inFlightLanded << " rounds, "
              << killedBeforeFirstWrite << " kills before the first write, " << observations
              << " reads of the path, " << leftoverTemps << " temporary files left by kills"
              << std::endl;
    // Guards the test itself: with no write ever completed nothing above was exercised.
    EXPECT_GT(totalReports, 0);
}

}  // namespace
}  // namespace engine
