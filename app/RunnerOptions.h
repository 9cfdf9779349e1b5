// Command-line options of the game executable, for the desktop window and the headless runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/services/LocalClock.h"
#include "engine/services/SettingsStore.h"

struct RunnerOptions {
    // --help or --version: print that and exit, whatever else is given.
    bool help = false;
    bool version = false;
    bool headless = false;
    engine::Size window{1024, 768};  // in points
    // Headless: pixels per point (1 or 2) of the shots; the desktop takes its screen's density.
    int scale = 1;
    std::uint32_t seed = 1;
    bool seedGiven = false;
    engine::TimeOfDay clock{12, 0, 0};
    bool clockGiven = false;
    std::optional<std::string> storePath;  // none: a fresh store thrown away (headless)
    std::vector<std::pair<std::string, engine::SettingValue>> sets;
    std::optional<std::string> scriptPath;  // none: standard input
    std::optional<std::string> assetDir;
    // Desktop only: quit after this many frames and save the last one (smoke tests).
    std::optional<long> frames;
    std::optional<std::string> screenshot;
    // Desktop only: the session's replay and its trace lines written to these files as it goes.
    std::optional<std::string> recordPath;
    std::optional<std::string> tracePath;
    // Runs this replay headless instead (its launch comes from the file).
    std::optional<std::string> replayPath;
    // Desktop only: "software" or "accelerated" forces that renderer; none picks the cheap one.
    std::optional<std::string> renderer;
    // Desktop only: a line of frame timings on standard error at exit.
    bool frameStats = false;
};

// Parses argv; on a bad option returns nothing and sets `error` to a one-line reason.
std::optional<RunnerOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
