// posix_spawnp with a pipe for the child's output.
#include "RunTool.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace assettest {

ToolResult runTool(const std::vector<std::string>& argv) {
    ToolResult r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end in a null pointer; that is how the spawned program finds its
    // end.
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end, or the read below would never see end of file.
    close(fds[1]);
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        // Drained before waitpid: a child that fills the pipe would block, and waiting for it
        // first would hang both.
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            r.output.append(buf, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        // Exit status 127 is the usual sign that a program could not be executed.
        r.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(fds[0]);
    return r;
}

}  // namespace assettest
