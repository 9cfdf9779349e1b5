/*
 * Holds the text of --help and --version as plain strings, ready to print since both end in a
 * newline; the option list here is kept by hand, while parseOptions decides what is accepted, so a
 * new option must be added in both places.
 */
#include "app/About.h"

#include "GelarionVersion.h"

std::string usageText() {
    // A raw string prints as it is laid out: line breaks and column spacing here are the output's
    // own.
    return R"(Usage: gelarion [OPTION]...
Runs the ice-cream counter in a window; with --headless, the game driven by a runner script.

The game:
  --window WxH            window size in points (default 1024x768)
  --renderer software|accelerated   force one renderer (default: the cheap one here)
  --seed N, --clock HH:MM:SS        fix the random seed and the time of day at launch
  --store PATH            the saved progress (default: settings in the data folder below)
  --set KEY=VALUE         write a stored key before launch (repeatable)
  --record FILE           write the session's replay to FILE
  --trace FILE            write the session's trace lines to FILE
  --frame-stats           print frame timings on standard error at exit
  --frames N [--screenshot FILE]    quit after N frames, saving the last one
  --assets DIR            the asset pack (default: found beside the program)

The runner:
  --headless [--script FILE]        run commands from FILE (default: standard input)
  --scale 1|2             pixels per point of its shots; also --window, --seed, --clock,
                          --store, --set as above
  --replay FILE           run a recorded session and print its trace

  -h, --help              print this and exit
  --version               print the version and exit

The game keeps its progress (settings) and the replays of the last 20 sessions (replays/) in
~/.local/share/gelarion, or $XDG_DATA_HOME/gelarion when that is set; see gelarion(6).
)";
}

std::string versionText() {
    std::string text = std::string("gelarion ") + GELARION_VERSION;
    // With an empty commit the parentheses go too: version 1.2.3 gives "gelarion 1.2.3", and with
    // commit abc it gives "gelarion 1.2.3 (commit abc)".
    if (GELARION_COMMIT[0] != '\0') text += std::string(" (commit ") + GELARION_COMMIT + ")";
    return text + "\n";
}
