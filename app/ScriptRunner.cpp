#include "app/ScriptRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Screenshot.h"
#include "engine/base/AssetError.h"
#include "engine/base/Trace.h"
#include "engine/core/Replay.h"
#include "engine/core/SceneDump.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/services/Log.h"
#include "game/GameApp.h"
#include "game/shell/HostActivity.h"
#include "game/shell/Progress.h"

using namespace engine;

namespace {

struct BadCommand {
    std::string why;
};

std::string valueText(const SettingValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::to_string(std::get<std::int32_t>(v));
}

// Limits that keep a script from running until it is killed or filling the memory: a day of
// game time per wait and the length of a line (shared with the replay reader), a drag's moves.
constexpr double kMaxDragMoves = 100'000;
// What an error quotes of the script's own text.
constexpr std::size_t kMaxQuoted = 80;

std::string quoted(const std::string& s) {
    return s.size() <= kMaxQuoted ? s : s.substr(0, kMaxQuoted) + "...";
}

// Read as the replay reader reads it, so a replay that reads runs.
double number(const std::string& s) {
    std::optional<double> v = scriptNumber(s);
    if (!v) throw BadCommand{"malformed number '" + quoted(s) + "'"};
    return *v;
}

// Standard output stopped taking what the run prints (a full disk, a closed descriptor).
struct OutputLost {
    int error;
};

// Flushes `out`; throws when any of what was written since the last flush is lost.
void flushChecked(std::ostream& out) {
    errno = 0;
    out.flush();
    if (!out) throw OutputLost{errno};
}

class Session {
  public:
    Session(const RunnerOptions& o, std::ostream& out)
        : out_(out),
          backend_(o.window, o.clock, o.scale),
          host_(backend_, store(o)),
          driver_(host_) {
        engine().random().seed(o.seed);
    }

    void boot() {
        // No promotion links here, as on a desktop or page without them configured.
        HostActivityHooks hooks;
        hooks.moreGame = [](int which) {
            debuglog::write("host", "more games %d: no link configured", which);
        };
        registerHostActivity(std::move(hooks));
        app_.emplace(engine());
        host_.launch(*app_);
    }

    // Runs one command; false for quit.
    bool run(const std::vector<std::string>& w) {
        const std::string& c = w[0];
        auto args = [&](std::size_t n) {
            if (w.size() != n + 1)
                throw BadCommand{c + " takes " + std::to_string(n) + " arguments"};
        };
        if (c == "wait") {
            args(1);
            double s = number(w[1]);
            if (s < 0) throw BadCommand{"wait takes a time of 0 or more"};
            if (s > kMaxWaitSeconds)
                throw BadCommand{"wait: " + quoted(w[1]) + " seconds is longer than a day (" +
                                 std::to_string(static_cast<int>(kMaxWaitSeconds)) + " s)"};
            driver_.frames(std::llround(s * 60.0));
        } else if (c == "down" || c == "move" || c == "up") {
            args(2);
            TouchPhase ph = c == "down"   ? TouchPhase::Began
                            : c == "move" ? TouchPhase::Moved
                                          : TouchPhase::Ended;
            touch(ph, {static_cast<float>(number(w[1])), static_cast<float>(number(w[2]))});
        } else if (c == "touch") {
            // One phase for the next frame and no frame passing: phases in a row arrive
            // together, as a window's events do between two frames.
            args(3);
            TouchPhase ph = w[1] == "down"   ? TouchPhase::Began
                            : w[1] == "move" ? TouchPhase::Moved
                            : w[1] == "up"   ? TouchPhase::Ended
                                             : throw BadCommand{"touch wants down, move or up"};
            queue(ph, {static_cast<float>(number(w[2])), static_cast<float>(number(w[3]))});
        } else if (c == "tap") {
            args(2);
            Vec2 p{static_cast<float>(number(w[1])), static_cast<float>(number(w[2]))};
            touch(TouchPhase::Began, p);
            touch(TouchPhase::Ended, p);
        } else if (c == "drag") {
            if (w.size() != 5 && w.size() != 6) throw BadCommand{"drag takes X1 Y1 X2 Y2 [N]"};
            Vec2 a{static_cast<float>(number(w[1])), static_cast<float>(number(w[2]))};
            Vec2 b{static_cast<float>(number(w[3])), static_cast<float>(number(w[4]))};
            std::int64_t n = 8;
            if (w.size() == 6) {
                double v = number(w[5]);
                if (v < 1 || v != std::floor(v))
                    throw BadCommand{"drag: N must be a whole number of 1 or more"};
                if (v > kMaxDragMoves)
                    throw BadCommand{"drag: " + quoted(w[5]) + " moves are more than " +
                                     std::to_string(static_cast<int>(kMaxDragMoves))};
                n = static_cast<std::int64_t>(v);
            }
            touch(TouchPhase::Began, a);
            for (std::int64_t i = 1; i <= n; ++i) {
                float f = static_cast<float>(i) / static_cast<float>(n);
                touch(TouchPhase::Moved, a + (b - a) * f);
            }
            touch(TouchPhase::Ended, b);
        } else if (c == "background") {
            args(0);
            host_.enterBackground();
        } else if (c == "foreground") {
            args(0);
            host_.enterForeground();
        } else if (c == "dump") {
            args(0);
            if (Scene* s = engine().director().runningScene()) out_ << dumpScene(*s);
        } else if (c == "store") {
            args(0);
            for (const auto& [k, v] : engine().store().all())
                out_ << k << '=' << valueText(v) << '\n';
        } else if (c == "shot") {
            args(1);
            DrawList list;
            engine().director().buildDrawList(list);
            std::string error;
            if (!writeScreenshot(list, w[1], error)) throw BadCommand{"shot: " + quoted(error)};
        } else if (c == "quit") {
            args(0);
            return false;
        } else {
            throw BadCommand{"unknown command '" + quoted(c) + "'"};
        }
        return true;
    }

    // What opening the store logged (a damaged file), for the trace once it is running.
    const std::vector<std::pair<std::string, std::string>>& openingLines() const {
        return openingLines_;
    }

  private:
    SettingsStore& store(const RunnerOptions& o) {
        if (o.storePath) {
            TraceSink quiet = setTraceSink([this](std::string_view kind, std::string_view text) {
                openingLines_.emplace_back(kind, text);
            });
            try {
                store_ = std::make_unique<FileSettingsStore>(*o.storePath);
            } catch (...) {
                setTraceSink(quiet);
                throw;
            }
            setTraceSink(quiet);
        } else {
            store_ = std::make_unique<MemorySettingsStore>();
        }
        for (const auto& [k, v] : o.sets) {
            if (const bool* b = std::get_if<bool>(&v))
                store_->setBool(k, *b);
            else
                store_->setInt(k, std::get<std::int32_t>(v));
        }
        return *store_;
    }
    Engine& engine() { return host_.engine(); }
    // One touch phase for the next frame, in drawing coordinates.
    void queue(TouchPhase phase, Vec2 p) {
        host_.touch(phase, {p.x, engine().director().winSize().height - p.y});
    }
    // The same, then that frame passes.
    void touch(TouchPhase phase, Vec2 p) {
        queue(phase, p);
        driver_.frames(1);
    }

    std::ostream& out_;
    std::vector<std::pair<std::string, std::string>> openingLines_;
    std::unique_ptr<SettingsStore> store_;
    HeadlessBackend backend_;
    Host host_;
    FrameDriver driver_;
    std::optional<GameApp> app_;
};

// One line of the script without its end, read a byte at a time so a line past the limit is
// never held whole: false at the end of input, `tooLong` when the line outgrew the limit (`line`
// then holds its start).
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) return any;
        any = true;
        if (c == '\n') return true;
        if (line.size() == kMaxLineBytes) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

}  // namespace

int runHeadless(const RunnerOptions& options, std::istream& script, std::ostream& out,
                const HeadlessRun& how) {
    debuglog::setStderrEnabled(false);
    // --set values are the starting state, not effects of the run.
    TraceSink previous = setTraceSink({});
    std::unique_ptr<Session> session;
    try {
        session = std::make_unique<Session>(options, out);
        const Engine* eng = &Engine::current();
        setTraceSink([&out, eng](std::string_view kind, std::string_view text) {
            out << traceLine(eng->now().us, kind, text) << '\n';
        });
        for (const auto& [kind, text] : session->openingLines()) trace(kind, text);
        session->boot();
        flushChecked(out);
        std::string line;
        int number = how.firstLine - 1;
        bool tooLong = false;
        while (readLine(script, line, tooLong)) {
            ++number;
            try {
                if (tooLong)
                    throw BadCommand{"longer than " + std::to_string(kMaxLineBytes) + " bytes: '" +
                                     quoted(line) + "'"};
                auto w = words(line);
                if (w.empty() || w[0][0] == '#') continue;
                bool more = session->run(w);
                if (how.readyLines) out << "ready\n";
                flushChecked(out);
                if (!more) break;
            } catch (const BadCommand& e) {
                std::ostream& err = how.errors ? *how.errors : out;
                flushChecked(out);
                err << "error: " << how.errorPrefix << "line " << number << ": " << e.why << '\n';
                err.flush();
                session.reset();
                setTraceSink(previous);
                return 2;
            }
        }
        // What ending the session prints belongs to the output too.
        session.reset();
        flushChecked(out);
    } catch (const OutputLost& lost) {
        session.reset();
        setTraceSink(previous);
        std::cerr << "error: cannot write the output"
                  << (lost.error != 0 ? std::string(": ") + std::strerror(lost.error) : "")
                  << "; what was printed is incomplete\n";
        return 2;
    } catch (const StoreRefused& e) {
        // The store is left exactly as it is; the first game on it goes on saving.
        out << "error: " << e.what() << '\n';
        out.flush();
        std::fprintf(stderr, "gelarion: %s\n", e.what());
        session.reset();
        setTraceSink(previous);
        return 2;
    } catch (const AssetError& e) {
        out << "error: " << e.what() << '\n';
        out.flush();
        std::fprintf(stderr, "gelarion: %s\n", e.what());
        session.reset();
        setTraceSink(previous);
        return 3;
    }
    session.reset();
    setTraceSink(previous);
    return 0;
}
