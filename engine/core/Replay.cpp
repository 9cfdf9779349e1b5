// Writing a replay as the session goes (every line handed on at once, so a crash loses nothing
// but the closing lines, which a crash handler can still add) and reading one back strictly.
#include "engine/core/Replay.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace engine {

namespace {

constexpr std::string_view kMagic = "gelarion-replay 1";
// Room kept for the closing lines when the size limit is near.
constexpr std::size_t kClosingRoom = 128;
// The longest a closing holds: two wait lines (a day, then the rest) and the end.
constexpr std::size_t kWaitLineBytes = 40;

const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "down";
        case TouchPhase::Moved:
            return "move";
        default:
            return "up";
    }
}

// Decimal digits of `v` at `out`, for the closing lines (no allocation, no locale).
char* digits(char* out, std::int64_t v, int minWidth = 1) {
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < minWidth);
    while (n > 0) *out++ = tmp[--n];
    return out;
}

// "wait S\n" for `frames` frames (at most a day), S in seconds with three decimals: S * 60
// rounds back to the frame count (off by 0.03 at most). Returns the end of what was written;
// needs kWaitLineBytes bytes.
char* waitLine(char* out, std::int64_t frames) {
    const std::int64_t ms = (frames * 1000 + 30) / 60;
    out = digits(std::copy_n("wait ", 5, out), ms / 1000);  // no terminator: the line goes on
    *out++ = '.';
    out = digits(out, ms % 1000, 3);
    *out++ = '\n';
    return out;
}

// Wait lines for `frames` frames, a day at most each, at `out` while `end - out` holds a whole
// one; returns the end of what was written and leaves in `frames` what did not fit.
char* waitLines(char* out, const char* end, std::int64_t& frames) {
    while (frames > 0 && end - out >= static_cast<std::ptrdiff_t>(kWaitLineBytes)) {
        const std::int64_t n = std::min(frames, kMaxWaitFrames);
        out = waitLine(out, n);
        frames -= n;
    }
    return out;
}

template <class T>
bool integer(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc{} && p == s.data() + s.size();
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

bool parseWindow(std::string_view s, Size& out) {
    auto x = s.find('x');
    if (x == std::string_view::npos) return false;
    auto w = scriptNumber(s.substr(0, x)), h = scriptNumber(s.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > 1e6 || *h > 1e6) return false;
    out = {static_cast<float>(*w), static_cast<float>(*h)};
    return true;
}

bool parseClock(std::string_view s, TimeOfDay& out) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    int h = 0, m = 0, sec = 0;
    if (!integer(s.substr(0, 2), h) || !integer(s.substr(3, 2), m) || !integer(s.substr(6, 2), sec))
        return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
    out = {h, m, sec};
    return true;
}

// Why a command line is not one a replay holds; empty when it is.
std::string checkCommand(const std::vector<std::string_view>& w) {
    const std::string_view c = w[0];
    auto args = [&](std::size_t n) {
        return w.size() == n + 1 ? std::string()
                                 : std::string(c) + " takes " + std::to_string(n) + " arguments";
    };
    if (c == "wait") {
        if (auto e = args(1); !e.empty()) return e;
        auto s = scriptNumber(w[1]);
        if (!s || *s < 0) return "wait wants seconds, 0 or more";
        if (*s > kMaxWaitSeconds) return "wait is longer than a day (86400 s)";
        return {};
    }
    if (c == "touch") {
        if (auto e = args(3); !e.empty()) return e;
        if (w[1] != "down" && w[1] != "move" && w[1] != "up")
            return "touch wants down, move or up, got '" + std::string(w[1]) + "'";
        if (!scriptNumber(w[2]) || !scriptNumber(w[3]))
            return "touch wants two numbers after the phase";
        return {};
    }
    if (c == "background" || c == "foreground") return args(0);
    return "'" + std::string(c) + "' is no replay command";
}

}  // namespace

// strtod rather than from_chars: the browser's library has no floating-point from_chars.
std::optional<double> scriptNumber(std::string_view s) {
    if (s.empty() || s.size() > 64 || s[0] == '+') return std::nullopt;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
            return std::nullopt;
    char buf[72];
    std::memcpy(buf, s.data(), s.size());
    buf[s.size()] = '\0';
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(buf, &end);
    if (end != buf + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string replayNumber(float v) {
    if (!std::isfinite(v)) return "0";
    // The fewest digits that the runner (reading a double, then taking the float) turns back
    // into `v`; 17 digits give the float's exact double, which always does.
    char buf[64];
    // Whole numbers (every mouse position) as they stand, never as 1e+03.
    if (v == std::nearbyint(v) && std::fabs(v) < 1e7f) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        return buf;
    }
    for (int digitsWanted : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17}) {
        std::snprintf(buf, sizeof buf, "%.*g", digitsWanted, static_cast<double>(v));
        if (static_cast<float>(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}

ReplayRecorder::ReplayRecorder(const ReplayLaunch& launch, Sink sink, std::size_t maxBytes)
    : sink_(std::move(sink)), height_(launch.window.height), maxBytes_(maxBytes) {
    std::string h(kMagic);
    h += "\nwindow " + replayNumber(launch.window.width) + "x" +
         replayNumber(launch.window.height) + "\n";
    h += "scale " + std::to_string(launch.scale) + "\n";
    h += "seed " + std::to_string(launch.seed) + "\n";
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", launch.clock.hours, launch.clock.minutes,
                  launch.clock.seconds);
    h += std::string("clock ") + clock + "\n";
    for (const auto& [key, value] : launch.store) {
        h += "set " + key + "=";
        if (const bool* b = std::get_if<bool>(&value))
            h += *b ? "true" : "false";
        else
            h += std::to_string(std::get<std::int32_t>(value));
        h += '\n';
    }
    h += "begin\n";
    emit(h);
}

void ReplayRecorder::emit(std::string_view text) {
    bytes_ += text.size();
    if (sink_) sink_(text);
}

bool ReplayRecorder::room(std::int64_t frame, std::size_t more) {
    const std::int64_t pending = frame - written_.load();
    const std::size_t waits =
        pending > 0 ? static_cast<std::size_t>((pending + kMaxWaitFrames - 1) / kMaxWaitFrames) *
                          kWaitLineBytes
                    : 0;
    if (bytes_ + waits + more + kClosingRoom <= maxBytes_) return true;
    emit("# the recording stops here: the file reached its size limit\n");
    finish(frame);
    return false;
}

void ReplayRecorder::input(std::int64_t frame, std::string_view line) {
    if (finished_.load() || !room(frame, line.size())) return;
    std::int64_t pending = frame - written_.load();
    char wait[4 * kWaitLineBytes];
    while (pending > 0) {
        const std::int64_t before = pending;
        const char* end = waitLines(wait, wait + sizeof wait, pending);
        written_.store(written_.load() + (before - pending));
        emit(std::string_view(wait, static_cast<std::size_t>(end - wait)));
    }
    emit(line);
}

void ReplayRecorder::frameStarts(std::int64_t frame) {
    started_.store(frame);
    // The frames before this one are done: a full day of them is written as it stands.
    const std::int64_t done = frame - 1;
    if (finished_.load() || done - written_.load() < kMaxWaitFrames) return;
    if (!room(done, 0)) return;
    char wait[kWaitLineBytes];
    const char* end = waitLine(wait, kMaxWaitFrames);
    written_.store(written_.load() + kMaxWaitFrames);
    emit(std::string_view(wait, static_cast<std::size_t>(end - wait)));
}

void ReplayRecorder::touch(std::int64_t frame, TouchPhase phase, Vec2 view) {
    // Drawing coordinates, as the runner's touches take them; the runner turns them back into
    // the same view point.
    line_ = "touch ";
    line_ += phaseName(phase);
    line_ += ' ';
    line_ += replayNumber(view.x);
    line_ += ' ';
    line_ += replayNumber(height_ - view.y);
    line_ += '\n';
    input(frame, line_);
}

void ReplayRecorder::background(std::int64_t frame) {
    input(frame, "background\n");
}

void ReplayRecorder::foreground(std::int64_t frame) {
    input(frame, "foreground\n");
}

std::size_t ReplayRecorder::closing(std::int64_t frame, char* out, std::size_t size) const {
    char* end = out + size;
    std::int64_t more = frame - written_.load();
    char* p = waitLines(out, end, more);
    if (more > 0 || end - p < 4) return static_cast<std::size_t>(p - out);
    p = std::copy_n("end\n", 4, p);  // no terminator: a line of the file
    return static_cast<std::size_t>(p - out);
}

void ReplayRecorder::finish(std::int64_t frame) {
    if (finished_.exchange(true)) return;
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(frame - written_.load(), 0) /
                                              kMaxWaitFrames) *
                             kWaitLineBytes +
                         128,
                     '\0');
    text.resize(closing(frame, text.data(), text.size()));
    emit(text);
}

bool parseReplay(std::string_view text, Replay& out, ReplayError& error) {
    out = Replay{};
    auto fail = [&](int line, std::string why) {
        error = {line, std::move(why)};
        return false;
    };
    bool haveWindow = false, haveSeed = false, haveClock = false, inBody = false, ended = false;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? eol : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A last line without its newline was cut mid-write, unless it is the end itself.
        if (eol == std::string_view::npos && lineNo > 1 && !ended && !(inBody && line == "end")) {
            --lineNo;
            break;
        }
        if (inBody && line.size() > kMaxLineBytes)
            return fail(lineNo, "longer than " + std::to_string(kMaxLineBytes) + " bytes");
        if (lineNo == 1) {
            if (line != kMagic) {
                if (line.substr(0, 16) == "gelarion-replay ")
                    return fail(1, "replay version '" + std::string(line.substr(16)) +
                                       "' is not known here (this game reads version 1)");
                return fail(1, "not a replay: the first line is not 'gelarion-replay 1'");
            }
            continue;
        }
        auto w = words(line);
        if (w.empty() || w[0][0] == '#') {
            if (inBody) out.commands.append(line).push_back('\n');
            continue;
        }
        if (ended) return fail(lineNo, "text after the end line");
        if (inBody) {
            if (w[0] == "end" && w.size() == 1) {
                ended = true;
                continue;
            }
            if (std::string why = checkCommand(w); !why.empty()) return fail(lineNo, why);
            out.commands.append(line).push_back('\n');
            continue;
        }
        const std::string_view key = w[0];
        if (key == "begin" && w.size() == 1) {
            if (!haveWindow || !haveSeed || !haveClock)
                return fail(lineNo, "the launch needs window, seed and clock before begin");
            inBody = true;
            out.firstCommandLine = lineNo + 1;
            continue;
        }
        if (w.size() != 2) return fail(lineNo, "'" + std::string(key) + "' wants one value");
        const std::string_view v = w[1];
        if (key == "window") {
            if (haveWindow || !parseWindow(v, out.launch.window))
                return fail(lineNo, "window wants WxH once, with positive sizes");
            haveWindow = true;
        } else if (key == "scale") {
            if (v != "1" && v != "2") return fail(lineNo, "scale wants 1 or 2 (pixels per point)");
            out.launch.scale = v == "2" ? 2 : 1;
        } else if (key == "seed") {
            if (haveSeed || !integer(v, out.launch.seed))
                return fail(lineNo, "seed wants a number from 0 to 4294967295, once");
            haveSeed = true;
        } else if (key == "clock") {
            if (haveClock || !parseClock(v, out.launch.clock))
                return fail(lineNo, "clock wants HH:MM:SS, once");
            haveClock = true;
        } else if (key == "set") {
            auto eq = v.find('=');
            std::string k(v.substr(0, eq == std::string_view::npos ? 0 : eq));
            if (eq == std::string_view::npos || !SettingsStore::isValidKey(k))
                return fail(lineNo, "set wants KEY=VALUE with a valid key");
            std::string_view value = v.substr(eq + 1);
            std::int32_t n = 0;
            if (value == "true" || value == "false")
                out.launch.store.emplace_back(k, value == "true");
            else if (integer(value, n))
                out.launch.store.emplace_back(k, n);
            else
                return fail(lineNo, "set " + k + " wants true, false or a whole number");
        } else {
            return fail(lineNo, "unknown launch line '" + std::string(key) + "'");
        }
    }
    if (lineNo == 0) return fail(0, "not a replay: the file is empty");
    if (!inBody) return fail(0, "the replay is cut short: it has no begin line");
    if (!ended) out.cutAfterLine = lineNo;
    return true;
}

}  // namespace engine
