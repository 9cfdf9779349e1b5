// Runs the headless runner behind two pipes and counts the frames each command lets pass.
#include "RunnerClient.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "CommandWords.h"

namespace player {

namespace {
std::string point(Point p) {
    return pointWords(p.x, p.y);
}
}  // namespace

// Accepts "time kind text": "12.5 effect Earn Coin.mp3" gives 12.5, "effect" and "Earn Coin.mp3",
// spaces in the text kept. The number must end exactly at the first space; otherwise the result is
// false and the output is left untouched. A line with no text is valid.
bool parseTraceLine(const std::string& line, TraceLine& out) {
    std::size_t sp = line.find(' ');
    if (sp == std::string::npos || sp == 0) return false;
    char* end = nullptr;
    double t = std::strtod(line.c_str(), &end);
    if (end != line.c_str() + sp) return false;
    std::size_t sp2 = line.find(' ', sp + 1);
    out.time = t;
    out.kind = line.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
    out.text = sp2 == std::string::npos ? std::string{} : line.substr(sp2 + 1);
    return true;
}

RunnerClient::RunnerClient(const std::string& executable, const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The child's standard input and output become the pipe ends, and the original descriptors
        // are closed so that none stays open in the runner.
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(executable.c_str()));
        static char headless[] = "--headless";
        argv.push_back(headless);
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        // Reached only when execv fails. Leaving with _exit avoids flushing output buffers copied
        // from the parent; the parent then sees the pipe end on its first read.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held the write end itself, reading would
    // never report that the runner had gone.
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    // Writing to a dead runner then returns an error, which send turns into an exception, instead
    // of a signal ending the program. It is set after the fork because an ignored signal would be
    // inherited through execv.
    signal(SIGPIPE, SIG_IGN);
}

RunnerClient::~RunnerClient() {
    if (toChild_ >= 0) {
        const char quit[] = "quit\n";
        (void)!write(toChild_, quit, sizeof quit - 1);
        // Input is closed before waiting, so a runner still reading sees its end.
        close(toChild_);
    }
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

// One read may bring part of a line or several; whatever follows the first newline stays in the
// buffer for later calls.
std::string RunnerClient::readLine() {
    while (true) {
        std::size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        char chunk[65536];
        ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) throw std::runtime_error("the runner stopped answering");
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void RunnerClient::record(const std::string& line) {
    TraceLine t;
    if (parseTraceLine(line, t)) trace_.push_back(t);
}

// Sends one command and blocks until "ready", returning every line before it; those that parse
// also join the trace. Frames are counted only after success, since an error line throws first.
std::vector<std::string> RunnerClient::send(const std::string& command) {
    std::string text = command + "\n";
    if (write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write to the runner");
    std::vector<std::string> lines;
    while (true) {
        std::string line = readLine();
        if (line == "ready") break;
        if (line.rfind("error:", 0) == 0) throw std::runtime_error("runner: " + line);
        record(line);
        lines.push_back(line);
    }
    std::istringstream words(command);
    std::string verb;
    words >> verb;
    if (verb == "wait") {
        double s = 0;
        words >> s;
        // Rounds to whole frames: "wait 2.0333" is 121.998 and counts as 122, so the four decimals
        // written by wait lose nothing here.
        frames_ += std::lround(s * 60.0);
    } else if (verb == "tap") {
        frames_ += 2;
    } else if (verb == "down" || verb == "move" || verb == "up") {
        frames_ += 1;
    }
    return lines;
}

void RunnerClient::wait(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "wait %.4f", seconds);
    send(buf);
}
void RunnerClient::tap(Point at) {
    send("tap " + point(at));
}
void RunnerClient::down(Point at) {
    send("down " + point(at));
}
void RunnerClient::move(Point at) {
    send("move " + point(at));
}
void RunnerClient::up(Point at) {
    send("up " + point(at));
}

// Searches from the newest line back, so a repeated event gives its latest time, and one never
// traced gives no value.
std::optional<double> RunnerClient::lastTraced(const std::string& kind,
                                               const std::string& text) const {
    for (auto it = trace_.rbegin(); it != trace_.rend(); ++it)
        if (it->kind == kind && it->text == text) return it->time;
    return std::nullopt;
}

}  // namespace player
