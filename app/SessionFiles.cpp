// Replay and trace files written with plain write(2), a line at a time, so that what a session
// did is on disk before the next frame and a crash handler can finish the file without locks.
#include "app/SessionFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "engine/core/Replay.h"
#include "engine/services/Log.h"

namespace fs = std::filesystem;

namespace {

// write(2) may take only part of the data, so this goes on from where it stopped and retries when
// a signal interrupts it. False can leave a part already written.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// What the crash path needs, set up beforehand: it may only read these.
struct CrashState {
    // Not owned; null while no session is armed, which closeReplaysNow and onExit both test.
    const engine::ReplayRecorder* recorder = nullptr;
    // Copies of the session's descriptors, which SessionFiles still owns; -1 marks an empty slot.
    int fds[2] = {-1, -1};
    std::string message;  // "gelarion: ...; the replay so far is in ...\n"
    // Set by the first path to get in, so the closing is written once even when one failure sets
    // off another.
    std::atomic<bool> done{false};
};
CrashState g_crash;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// What each signal did before arming, at the same index as in kCrashSignals.
struct sigaction g_previous[std::size(kCrashSignals)];
std::terminate_handler g_previousTerminate = nullptr;

// Async-signal-safe: atomics, a stack buffer and write(2).
void closeReplaysNow(const char* why) {
    // The exchange comes first, so even a call that finds nothing to close uses up the one try
    // until the next arming.
    if (g_crash.done.exchange(true) || !g_crash.recorder || g_crash.recorder->finished()) return;
    char tail[128];
    const std::size_t n =
        g_crash.recorder->closing(g_crash.recorder->framesStarted(), tail, sizeof tail);
    for (int fd : g_crash.fds)
        if (fd >= 0) writeAll(fd, tail, n);
    // 10 is the length of the prefix. The message starts with ';' and ends the line, so the three
    // writes read as one sentence.
    writeAll(2, "gelarion: ", 10);
    writeAll(2, why, std::strlen(why));
    writeAll(2, g_crash.message.data(), g_crash.message.size());
}

// Restores the default action and raises the signal again, so the process still ends by the signal
// that struck it. The raised signal stays blocked until this handler returns.
void onCrashSignal(int sig) {
    const char* why = sig == SIGSEGV  ? "crashed (segmentation fault)"
                      : sig == SIGBUS ? "crashed (bus error)"
                      : sig == SIGILL ? "crashed (illegal instruction)"
                      : sig == SIGFPE ? "crashed (arithmetic fault)"
                                      : "aborted";
    closeReplaysNow(why);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// exit() in the middle of a session: Xlib does this when the display connection is lost.
void onExit() {
    // An exit after disarming finds no recorder and prints nothing.
    if (g_crash.recorder) closeReplaysNow("stopped without closing (a lost display connection)");
}

// abort() raises SIGABRT, whose handler finds `done` already set, so only this reason is printed.
[[noreturn]] void onTerminate() {
    closeReplaysNow("stopped by an uncaught exception");
    std::abort();
}

std::string dataHome() {
    const char* dataHomeEnv = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG and are ignored.
    if (dataHomeEnv != nullptr && dataHomeEnv[0] == '/') return dataHomeEnv;
    // HOME=/home/u gives /home/u/.local/share. With HOME unset or empty the password entry
    // decides, and the working directory is the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/share";
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir)
        return std::string(user->pw_dir) + "/.local/share";
    return "./.local/share";
}

// A new replay file in the folder, named by the time in UTC and the process, and the oldest
// removed beyond the kept number. -1 when none could be made.
int newKeptReplay(std::string& path) {
    const fs::path dir = replayDirectory();
    std::error_code ec;
    // A failure here isn't checked: the open below then fails and is noted.
    fs::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[64];
    // Fixed-width fields from year down to second make the names sort by time as plain text.
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &utc);
    path = (dir / (std::string(name) + "-" + std::to_string(::getpid()) + ".replay")).string();
    // O_EXCL refuses a name already taken rather than overwriting another session's replay, and
    // 0600 keeps the file to its user.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        engine::debuglog::note("main", "cannot keep this session's replay in %s: %s", dir.c_str(),
                               std::strerror(errno));
        return -1;
    }
    // Only once the new file exists, so a failed open costs no older replay.
    pruneReplays(dir.string(), path, SessionFiles::kKeptSessions);
    return fd;
}

// Unlike a kept replay, a file the user named is emptied if it exists. `error` is set only on
// failure.
int openAsked(const std::string& path, std::string& error, const char* what) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        error =
            std::string("cannot write the ") + what + " '" + path + "': " + std::strerror(errno);
    return fd;
}

}  // namespace

void pruneReplays(const std::string& dir, const std::string& current, std::size_t keep) {
    struct Kept {
        fs::path path;
        std::int64_t ns;  // modification time
    };
    std::vector<Kept> others;
    std::error_code ec;
    // A folder that can't be opened gives an empty range, so nothing is removed.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        // lstat doesn't follow links, so a symbolic link isn't a regular file here and is left
        // alone.
        struct stat info {};
        if (e.path().extension() != ".replay" || e.path() == fs::path(current) ||
            ::lstat(e.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        others.push_back(
            {e.path(), std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    // Newest first; on equal times the later name, as the names sort by their start.
    std::sort(others.begin(), others.end(), [](const Kept& a, const Kept& b) {
        return a.ns != b.ns ? a.ns > b.ns : a.path > b.path;
    });
    // With keep at 20 and 25 others, room is 19 and the six oldest go. Testing for 0 keeps the
    // unsigned subtraction from wrapping.
    const std::size_t room = keep > 0 ? keep - 1 : 0;  // the current session takes one place
    for (std::size_t i = room; i < others.size(); ++i) fs::remove(others[i].path, ec);
}

std::string replayDirectory() {
    return dataHome() + "/gelarion/replays";
}

// On failure, what was already opened stays in the members for the destructor to close.
bool SessionFiles::open(const RunnerOptions& o, std::string& error) {
    if (o.recordPath) {
        int fd = openAsked(*o.recordPath, error, "replay");
        if (fd < 0) return false;
        replayFds_.push_back(fd);
        paths_.push_back(*o.recordPath);
    }
    if (o.tracePath) {
        traceFd_ = openAsked(*o.tracePath, error, "trace");
        if (traceFd_ < 0) return false;
    }
    std::string kept;
    // Comes second after a --record file, so a session has at most two replays, as many as
    // CrashState has slots.
    if (int fd = newKeptReplay(kept); fd >= 0) {
        replayFds_.push_back(fd);
        paths_.push_back(kept);
    }
    return true;
}

SessionFiles::~SessionFiles() {
    // Before the closing, so no crash handler writes to descriptors that are already closed.
    disarmCrashHandlers();
    for (int fd : replayFds_) ::close(fd);
    if (traceFd_ >= 0) ::close(traceFd_);
}

void SessionFiles::writeReplay(std::string_view text) {
    // By reference, so a file that fails is marked -1 in place and skipped by later calls while
    // the other goes on.
    for (int& fd : replayFds_) {
        if (fd < 0 || writeAll(fd, text.data(), text.size())) continue;
        engine::debuglog::note("main", "a replay file stopped taking writes: %s",
                               std::strerror(errno));
        ::close(fd);
        fd = -1;
    }
}

void SessionFiles::writeTrace(std::string_view text) {
    if (traceFd_ >= 0 && !writeAll(traceFd_, text.data(), text.size())) {
        engine::debuglog::note("main", "the trace file stopped taking writes: %s",
                               std::strerror(errno));
        ::close(traceFd_);
        // tracing() is false from here on.
        traceFd_ = -1;
    }
}

std::string SessionFiles::whereReplays() const {
    std::string s;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (i > 0) s += " and ";
        s += paths_[i];
    }
    return s;
}

// `recorder` is kept by address and must live until disarming. Without a replay file there is
// nothing to close, and no handler is installed.
void SessionFiles::armCrashHandlers(const engine::ReplayRecorder& recorder) {
    if (paths_.empty()) return;
    g_crash.recorder = &recorder;
    for (std::size_t i = 0; i < 2; ++i) g_crash.fds[i] = i < replayFds_.size() ? replayFds_[i] : -1;
    // Built now because a signal handler must not allocate memory.
    g_crash.message = "; the replay so far is in " + whereReplays() + "\n";
    g_crash.done = false;
    // Installed only after the state above is filled, since a signal may arrive right away.
    struct sigaction sa {};
    sa.sa_handler = onCrashSignal;
    sigemptyset(&sa.sa_mask);
    // A second signal of the same kind meets the default action instead of this handler again.
    sa.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(onTerminate);
    // A static, so onExit is registered once per process however often sessions are armed; atexit
    // has no way to take it back.
    static const bool atExit = std::atexit(onExit) == 0;
    (void)atExit;
    armed_ = true;
}

void SessionFiles::disarmCrashHandlers() {
    // Makes a second call harmless, as when the destructor follows an explicit disarming.
    if (!armed_) return;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    // Cleared after the handlers are put back; onExit stays registered and relies on this null.
    g_crash.recorder = nullptr;
    armed_ = false;
}
