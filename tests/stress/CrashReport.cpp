/*
 * Saves a crashing session's replay script to standard error and to its replay file. Constructing
 * a LiveSession hooks the process once and points gLive at the session's texts and its game; a
 * fatal signal, or the sanitizer's death callback, then runs report, which reads gLive. One
 * session may be live at a time, since they share that pointer, and the game must outlive its
 * session.
 */
#include "CrashReport.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "ScriptedGame.h"

#if defined(GELARION_SANITIZED_BUILD)
#include <sanitizer/common_interface_defs.h>
#endif

namespace stress {

namespace {

struct Live {
    std::string header, argsLine, path;
    const ScriptedGame* game = nullptr;
};
Live* gLive = nullptr;

void put(int fd, const char* text, std::size_t n) {
    // A write may take only part of the text, so this goes on from where it stopped; an error
    // drops the rest.
    while (n > 0) {
        ssize_t w = ::write(fd, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<std::size_t>(w);
    }
}
void put(int fd, const std::string& s) {
    put(fd, s.data(), s.size());
}

// Only writes: the heap may be what broke.
void report() {
    Live* live = gLive;
    if (!live || !live->game) return;
    // Cleared before writing, so a second fatal signal raised inside the report finds nothing to
    // print and goes on to end the process.
    gLive = nullptr;
    const std::string& script = live->game->script();
    put(2, "\n");
    put(2, live->header);
    put(2, "--- replay script ---\n");
    put(2, live->argsLine);
    put(2, script);
    put(2, "--- end of replay script ---\n");
    int fd = ::open(live->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        put(fd, live->argsLine);
        put(fd, script);
        ::close(fd);
    }
}

#if defined(GELARION_SANITIZED_BUILD)
// The sanitizers report first and then call this before exiting.
void install() {
    static bool done = false;
    if (done) return;
    done = true;
    __sanitizer_set_death_callback(report);
}
#else
void onSignal(int sig) {
    report();
    // With the default action back, the raised signal ends the process under its own number.
    signal(sig, SIG_DFL);
    raise(sig);
}
void install() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction a;
        std::memset(&a, 0, sizeof a);
        a.sa_handler = onSignal;
        a.sa_flags = SA_RESETHAND;
        sigaction(sig, &a, nullptr);
    }
}
#endif

}  // namespace

LiveSession::LiveSession(std::string header, std::string argsLine, const ScriptedGame& game,
                         std::string scriptPath) {
    install();
    gLive = new Live{std::move(header), std::move(argsLine), std::move(scriptPath), &game};
}

LiveSession::~LiveSession() {
    delete gLive;
    gLive = nullptr;
}

}  // namespace stress
