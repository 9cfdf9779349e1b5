// Session replays: a plain-text file that gives the headless runner one recorded session again,
// input for input and frame for frame. A header with the launch (window, seed, clock, the store
// as it was), then runner commands (`wait`, `touch`, `background`, `foreground`), then `end`.
// The recorder writes it as the session goes; the reader checks a file before anything runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Backend.h"
#include "engine/services/LocalClock.h"
#include "engine/services/SettingsStore.h"

namespace engine {

// The limits the runner keeps, which the replay reader checks too: a replay that reads runs to
// its end. A wait of at most a day, a line of at most 1 MiB.
inline constexpr double kMaxWaitSeconds = 24.0 * 60 * 60;
inline constexpr std::int64_t kMaxWaitFrames = std::int64_t{24} * 60 * 60 * 60;
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// A number as the runner reads one: decimal digits, a point, an exponent, a leading minus; no
// hex, no plus sign in front, no spaces, nothing out of a double's range (1e-400 included).
std::optional<double> scriptNumber(std::string_view s);

// What a session was launched with.
struct ReplayLaunch {
    Size window{1024, 768};                                   // window size in points
    int scale = 1;                                            // pixels per point, 1 or 2
    std::uint32_t seed = 1;                                   // the random source's seed
    TimeOfDay clock{12, 0, 0};                                // the local time of day at launch
    std::vector<std::pair<std::string, SettingValue>> store;  // every stored key at launch
};

class ReplayRecorder : public InputObserver {
  public:
    // Bytes a recording may take; the inputs after it are left out and the file ends there.
    static constexpr std::size_t kMaxBytes = 4u << 20;

    using Sink = std::function<void(std::string_view text)>;
    // Writes the header to `sink` at once; every later piece goes there as it happens.
    ReplayRecorder(const ReplayLaunch& launch, Sink sink, std::size_t maxBytes = kMaxBytes);

    void touch(std::int64_t frame, TouchPhase phase, Vec2 view) override;
    void background(std::int64_t frame) override;
    void foreground(std::int64_t frame) override;
    // Writes out each full day that passes without input, so what is pending stays under a day.
    void frameStarts(std::int64_t frame) override;

    // Ends the file after `frame` frames; nothing is recorded after this.
    void finish(std::int64_t frame);
    bool finished() const { return finished_.load(); }
    // The frames begun so far (the one running counts).
    std::int64_t framesStarted() const { return started_.load(); }

    // The lines that close the file after `frame` frames, without ending the recording: what
    // makes the text so far a whole replay. Allocates nothing and takes no lock, so a crash
    // handler may call it. Returns the length written: whole lines only, as many as `size` holds
    // (128 bytes always hold them all while frames are recorded).
    std::size_t closing(std::int64_t frame, char* out, std::size_t size) const;

  private:
    void input(std::int64_t frame, std::string_view line);
    // Room for the lines up to `frame`; false (and the recording stopped) when there is none.
    bool room(std::int64_t frame, std::size_t more);
    void emit(std::string_view text);

    Sink sink_;
    float height_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::atomic<std::int64_t> written_{0};  // the frame boundary the file has reached
    std::atomic<std::int64_t> started_{0};
    std::atomic<bool> finished_{false};
    std::string line_;
};

// A replay read back: the launch, and the runner commands between `begin` and `end`.
struct Replay {
    ReplayLaunch launch;
    std::string commands;
    int firstCommandLine = 0;  // the file's line number of the first command
    // No `end` line: the session was cut off (killed, a power cut) after this line, the last
    // whole one; a last line without its newline is left out. 0 when the replay has its end.
    int cutAfterLine = 0;
};

struct ReplayError {
    int line = 0;  // 0: the file as a whole
    std::string why;
};

// Reads a replay; false with `error` set when the text is no replay or any whole line is
// malformed or beyond the runner's limits. A replay with no `end` reads up to its last whole
// line (`cutAfterLine`); one cut before its `begin` is refused.
bool parseReplay(std::string_view text, Replay& out, ReplayError& error);

// A number as the runner reads it back to the same float: the shortest such text.
std::string replayNumber(float v);

}  // namespace engine
