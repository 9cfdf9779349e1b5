// Talks to the headless runner as a child process: sends one command at a time and collects
// the lines it prints up to "ready", keeping count of the frames that passed. It is the
// player's table: the dump to look at, touches and waits as commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Table.h"

namespace player {

// One printed effect: "T KIND TEXT".
struct TraceLine {
    double time = 0;
    std::string kind, text;
};

class RunnerClient : public Table {
  public:
    // Starts `executable --headless` with the extra arguments.
    RunnerClient(const std::string& executable, const std::vector<std::string>& args);
    ~RunnerClient() override;
    RunnerClient(const RunnerClient&) = delete;
    RunnerClient& operator=(const RunnerClient&) = delete;

    // Sends a command; returns every line printed until "ready". Throws on an error or a
    // runner that went away.
    std::vector<std::string> send(const std::string& command);

    SceneView look() override { return SceneView::parse(send("dump")); }
    void wait(double seconds) override;
    void tap(Point at) override;
    void down(Point at) override;
    void move(Point at) override;
    void up(Point at) override;
    std::optional<double> lastTraced(const std::string& kind,
                                     const std::string& text) const override;

    // Trace lines seen so far, oldest first.
    const std::vector<TraceLine>& trace() const { return trace_; }
    // Virtual seconds since launch, from the frames the commands ran.
    double now() const override { return static_cast<double>(frames_) / 60.0; }

  private:
    std::string readLine();
    void record(const std::string& line);

    int pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
    std::vector<TraceLine> trace_;
    long frames_ = 0;
};

// Parses "T KIND TEXT"; false for other lines (dump, store, ready).
bool parseTraceLine(const std::string& line, TraceLine& out);

}  // namespace player
