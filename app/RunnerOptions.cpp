/*
 * Turns the command line into a RunnerOptions in one pass from left to right, with small parsers
 * for numbers, sizes, times and settings. The first bad argument ends the pass with no options and
 * a message in error, so callers get a full set or none. Rules that involve two options are
 * checked after the loop, which makes their order on the command line irrelevant.
 */
#include "app/RunnerOptions.h"

#include <charconv>
#include <limits>

#include "game/shell/Progress.h"

namespace {

// True only when the whole string is one number that fits T. A false return may still have written
// out: "12px" stores 12 before the leftover text is noticed, so callers use out only after true.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// Splits at the first 'x', so "1024x768" gives 1024 by 768, while "x768" fails on its empty width
// and "1x2x3" on the text left after the 2.
bool parseWindow(const std::string& s, engine::Size& out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseNumber(s.substr(0, x), w) || !parseNumber(s.substr(x + 1), h)) return false;
    if (w <= 0 || h <= 0) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

bool parseClock(const std::string& s, engine::TimeOfDay& out) {
    // The fixed length and colon places demand two characters per field: "9:05:00" is refused and
    // "09:05:00" passes.
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    int h = 0, m = 0, sec = 0;
    if (!parseNumber(s.substr(0, 2), h) || !parseNumber(s.substr(3, 2), m) ||
        !parseNumber(s.substr(6, 2), sec))
        return false;
    // The negative tests matter because "-1" also fills a two-character field and parses as a
    // number.
    if (h > 23 || m > 59 || sec > 59 || h < 0 || m < 0 || sec < 0) return false;
    out = {h, m, sec};
    return true;
}

bool parseSet(const std::string& s, std::pair<std::string, engine::SettingValue>& out,
              std::string& error) {
    // The key ends at the first '=', and any later one belongs to the value.
    auto eq = s.find('=');
    if (eq == std::string::npos) {
        error = "--set wants KEY=VALUE, got '" + s + "'";
        return false;
    }
    std::string key = s.substr(0, eq), value = s.substr(eq + 1);
    // The key's known type picks how the value is read, so a setting is stored as the kind the
    // game expects and a misspelt key is refused.
    auto type = progress::typeOf(key);
    if (!type) {
        error = "--set: unknown key '" + key + "'";
        return false;
    }
    if (*type == progress::KeyType::Bool) {
        if (value != "true" && value != "false") {
            error = "--set: " + key + " is a bool key, wants true or false, got '" + value + "'";
            return false;
        }
        out = {key, value == "true"};
        return true;
    }
    // Settings hold 32-bit integers; 2147483648 is one too many and is refused rather than
    // wrapped.
    std::int32_t n = 0;
    if (!parseNumber(value, n)) {
        error = "--set: " + key + " is an int key, wants an integer, got '" + value + "'";
        return false;
    }
    out = {key, n};
    return true;
}

}  // namespace

std::optional<RunnerOptions> parseOptions(const std::vector<std::string>& args,
                                          std::string& error) {
    RunnerOptions o;
    bool launchGiven = false;  // an option that a replay's own launch would contradict
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value and moves i past it, so the loop does not
        // read it as an option. It is taken whatever it looks like, even when it starts with
        // dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--window" || a == "--seed" || a == "--clock" || a == "--store" || a == "--set" ||
            a == "--script" || a == "--frames" || a == "--screenshot" || a == "--record" ||
            a == "--trace")
            launchGiven = true;
        // Returns at once: later arguments are not looked at and the checks after the loop are
        // skipped, but an error in an earlier argument has already won.
        if (a == "--help" || a == "-h" || a == "--version") {
            (a == "--version" ? o.version : o.help) = true;
            return o;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseWindow(v, o.window)) {
                error = "--window wants WxH with positive width and height, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--scale") {
            if (!value(v)) return std::nullopt;
            // Compared as text, so "02" is refused although it is the number 2.
            if (v != "1" && v != "2") {
                error = "--scale wants 1 or 2 (pixels per point), got '" + v + "'";
                return std::nullopt;
            }
            o.scale = v == "2" ? 2 : 1;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.seed)) {
                error = "--seed wants a number from 0 to 4294967295, got '" + v + "'";
                return std::nullopt;
            }
            o.seedGiven = true;
        } else if (a == "--clock") {
            if (!value(v)) return std::nullopt;
            if (!parseClock(v, o.clock)) {
                error = "--clock wants HH:MM:SS, got '" + v + "'";
                return std::nullopt;
            }
            o.clockGiven = true;
        } else if (a == "--store") {
            if (!value(v)) return std::nullopt;
            o.storePath = v;
        } else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            std::pair<std::string, engine::SettingValue> kv;
            if (!parseSet(v, kv, error)) return std::nullopt;
            // Repeats add up in the order given, whereas a repeated single-value option such as
            // --seed keeps its last value.
            o.sets.push_back(std::move(kv));
        } else if (a == "--script") {
            if (!value(v)) return std::nullopt;
            o.scriptPath = v;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            o.assetDir = v;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            long n = 0;
            if (!parseNumber(v, n) || n <= 0) {
                error = "--frames wants a positive number, got '" + v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--record") {
            if (!value(v)) return std::nullopt;
            o.recordPath = v;
        } else if (a == "--trace") {
            if (!value(v)) return std::nullopt;
            o.tracePath = v;
        } else if (a == "--replay") {
            if (!value(v)) return std::nullopt;
            o.replayPath = v;
        } else if (a == "--renderer") {
            if (!value(v)) return std::nullopt;
            // Checked here because runDesktopGame takes any name other than "software" as
            // accelerated.
            if (v != "software" && v != "accelerated") {
                error = "--renderer wants software or accelerated, got '" + v + "'";
                return std::nullopt;
            }
            o.renderer = v;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The replay file brings its own window, seed, clock and settings, and runReplay would
    // overwrite those given here, so the pair is refused instead of being silently ignored.
    if (o.replayPath && launchGiven) {
        error = "--replay takes the launch from its file; only --assets goes with it";
        return std::nullopt;
    }
    if (o.headless && (o.recordPath || o.tracePath)) {
        error = "--record and --trace are for the desktop game (the runner prints its trace)";
        return std::nullopt;
    }
    return o;
}
