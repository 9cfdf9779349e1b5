#include "app/Desktop.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/AssetCheck.h"
#include "app/LinkOpener.h"
#include "app/SessionFiles.h"
#include "engine/base/Assets.h"
#include "engine/base/Trace.h"
#include "engine/core/Replay.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlDesktop.h"
#include "engine/sdl/SdlStartupMessage.h"
#include "engine/sdl/SdlVideo.h"
#include "engine/services/Log.h"
#include "game/GameApp.h"
#include "game/shell/GameLayer.h"
#include "game/shell/HostActivity.h"

namespace {

constexpr const char* kAlreadyRunning = "Gelarion is already running.";
// The page's notice for the same failure, said for a computer rather than a browser.
constexpr const char* kSaveFailedNotice = "Progress can't be saved on this computer.";

// The promotion links open only when configured, only as https addresses, and through the
// desktop's opener directly: no shell ever sees the address.
void openLink(int which) {
    const char* url = std::getenv(which == 1 ? "GELARION_MORE_GAMES_1" : "GELARION_MORE_GAMES_2");
    if (!url || std::string(url).rfind("https://", 0) != 0) {
        engine::debuglog::write("host", "more games %d: no link configured", which);
        return;
    }
    std::string error;
    if (spawnDetached({"xdg-open", url}, &error) < 0)
        engine::debuglog::note("host", "more games %d: could not start xdg-open: %s", which,
                               error.c_str());
}

// The icon an install puts in the hicolor theme, found from the pack as the game itself is: the
// build tree and an installed tree keep both side by side ("assets" and "icons", "gelarion" and
// "icons" under share). Empty when there is none.
std::string windowIcon() {
    std::filesystem::path pack = std::filesystem::path(engine::assets::root()).lexically_normal();
    if (!pack.has_filename()) pack = pack.parent_path();
    const std::filesystem::path icon =
        pack.parent_path() / "icons/hicolor/128x128/apps" / (GELARION_APP_ID ".png");
    std::error_code ec;
    return std::filesystem::is_regular_file(icon, ec) ? icon.string() : std::string();
}

}  // namespace

int runDesktopGame(const RunnerOptions& o, std::chrono::steady_clock::time_point started,
                   const engine::sdl::RealClock& clock, const std::function<bool()>& packChecked) {
    // Docks match the window to the desktop entry by this name (X11's WM_CLASS, Wayland's
    // app_id), which SDL reads as its video starts. A name the player set stays.
    ::setenv("SDL_VIDEO_X11_WMCLASS", GELARION_APP_ID, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", GELARION_APP_ID, 0);
    // The video starts while the pack is checked (it opens nothing the player sees); what each
    // found is said in the order it always was: the pack, then the progress, then the display.
    const std::optional<std::string> noVideo = engine::sdl::openVideo();
    struct CloseVideo {
        bool open;
        ~CloseVideo() {
            if (open) engine::sdl::closeVideo();
        }
    } closeVideo{!noVideo};
    if (packChecked && !packChecked()) return kAssetErrorStatus;
    // The progress next: a store in use, from a newer version or not a file stops the game with
    // or without a display, and the file is left exactly as it is.
    std::optional<engine::FileSettingsStore> opened;
    try {
        opened.emplace(o.storePath ? *o.storePath : engine::FileSettingsStore::defaultPath());
    } catch (const engine::StoreRefused& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        // A second copy: the player is told in their words; the path is for standard error.
        const bool running = e.reason() == engine::StoreRefused::Reason::InUse;
        engine::sdl::showStartupMessage("Gelarion",
                                        running ? kAlreadyRunning : std::string(e.what()));
        return 2;
    }
    engine::FileSettingsStore& store = *opened;
    // Before any window, so a missing display is the one thing said.
    if (noVideo) {
        std::fprintf(stderr, "error: %s\n", noVideo->c_str());
        return 1;
    }
    for (const auto& [k, v] : o.sets) {
        if (const bool* b = std::get_if<bool>(&v))
            store.setBool(k, *b);
        else
            store.setInt(k, std::get<std::int32_t>(v));
    }
    SessionFiles files;
    std::string error;
    if (!files.open(o, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    engine::sdl::DesktopOptions d;
    d.window = o.window;
    d.frames = o.frames;
    d.screenshotPath = o.screenshot;
    d.frameStats = o.frameStats;
    d.touchAssist = o.touchAssist.value_or(true);
    d.startedAt = started;
    if (o.renderer)
        d.renderer = *o.renderer == "software" ? engine::sdl::RendererKind::Software
                                               : engine::sdl::RendererKind::Accelerated;
    d.clock = clock;
    d.uiFont = engine::assets::path(kGameFont);
    d.iconPath = windowIcon();
    // Each session its own customers, unless a seed is asked for; the replay keeps it.
    d.seed = o.seedGiven ? o.seed : std::random_device{}();
    d.start = o.clockGiven ? o.clock : engine::LocalClock().now();
    engine::ReplayLaunch launch;
    launch.window = d.window;
    launch.seed = d.seed;
    launch.touchAssist = d.touchAssist;
    launch.clock = d.start;
    launch.store.assign(store.all().begin(), store.all().end());
    d.onReady = [&launch, &store](engine::sdl::SdlBackend& b) {
        launch.scale = b.contentScale();
        // Play goes on with the values in memory; the player knows not to count on them.
        store.setSaveFailureNotice([&b] { b.messageBox().show(kSaveFailedNotice, "Gelarion"); });
        HostActivityHooks hooks;
        hooks.banner = [&b](bool shown) { b.showBanner(shown); };
        hooks.interstitial = [&b](const std::string& what) { b.showCard(what, 2.0); };
        hooks.moreGame = openLink;
        registerHostActivity(std::move(hooks));
    };
    // Made once the window is there and its content scale known, before the game launches.
    std::optional<engine::ReplayRecorder> recorder;
    engine::TraceSink previous;
    d.onHost = [&](engine::Host& host) {
        recorder.emplace(launch, [&files](std::string_view text) { files.writeReplay(text); });
        host.setInputObserver(&*recorder);
        files.armCrashHandlers(*recorder);
        if (!files.tracing()) return;
        const engine::Engine* eng = &host.engine();
        std::string line;
        previous = engine::setTraceSink(
            [&files, eng, line](std::string_view kind, std::string_view text) mutable {
                line = engine::traceLine(eng->now().us, kind, text);
                line += '\n';
                files.writeTrace(line);
            });
    };
    d.onEnd = [&](engine::Host& host, const std::string& why) {
        store.setSaveFailureNotice({});  // the dialog goes with the window
        if (files.tracing()) engine::setTraceSink(std::move(previous));
        if (recorder) recorder->finish(host.engine().frame());
        files.disarmCrashHandlers();
        if (!why.empty() && !files.replayPaths().empty())
            std::fprintf(stderr, "gelarion: %s; the replay so far is in %s\n", why.c_str(),
                         files.whereReplays().c_str());
    };
    return engine::sdl::runDesktop(
        [] { return std::make_unique<GameApp>(engine::Engine::current()); }, store, d);
}
