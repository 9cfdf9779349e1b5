/*
 * Starts a program with its standard output sent into a pipe, reads that pipe to its end, then
 * collects the exit status and picks the numeric lines out of the text. A failed pipe or start
 * returns a result that is not ok and has no output.
 */
#include "ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

extern char** environ;

namespace bench {

ChildResult runSelf(const std::vector<std::string>& args) {
    return runProgram("/proc/self/exe", args);
}

ChildResult runProgram(const std::string& path, const std::vector<std::string>& args) {
    ChildResult r;
    int out[2];
    if (pipe(out) != 0) return r;
    std::vector<std::string> argv{path == "/proc/self/exe" ? "gelarion_bench" : path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    // These pointers borrow the strings' storage, so argv must stay unchanged until the spawn.
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = 0;
    int started = posix_spawn(&pid, path.c_str(), &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end open, the read loop would never see end of file.
    close(out[1]);
    if (started != 0) {
        close(out[0]);
        return r;
    }
    char buf[4096];
    // Read before waiting: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        r.output.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;

    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        double value = 0;
        // A line such as "# scene Help" is skipped because its second word is not a number.
        if (words >> key >> value) r.values[key] = value;
    }
    return r;
}

}  // namespace bench
