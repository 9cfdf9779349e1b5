#include "app/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <string>

#include "app/HostActivity.h"
#include "engine/core/Assets.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlDesktop.h"
#include "engine/services/Log.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameLayer.h"

extern char** environ;

namespace {

// The promotion links open only when configured, only as https addresses, and through the
// desktop's opener directly: no shell ever sees the address.
void openLink(int which) {
    const char* url = std::getenv(which == 1 ? "GELARION_MORE_GAMES_1" : "GELARION_MORE_GAMES_2");
    if (!url || std::string(url).rfind("https://", 0) != 0) {
        engine::debuglog::write("host", "more games %d: no link configured", which);
        return;
    }
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::debuglog::note("host", "more games %d: could not start xdg-open", which);
        return;
    }
    // xdg-open hands the address over and exits at once.
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int runDesktopGame(const RunnerOptions& o) {
    engine::FileSettingsStore store(o.storePath ? *o.storePath
                                                : engine::FileSettingsStore::defaultPath());
    for (const auto& [k, v] : o.sets) {
        if (const bool* b = std::get_if<bool>(&v))
            store.setBool(k, *b);
        else
            store.setInt(k, std::get<std::int32_t>(v));
    }
    engine::sdl::DesktopOptions d;
    d.window = o.window;
    d.frames = o.frames;
    d.screenshotPath = o.screenshot;
    d.uiFont = engine::assets::path(kGameFont);
    // Each session its own customers, unless a seed is asked for; the replay keeps it.
    d.seed = o.seedGiven ? o.seed : std::random_device{}();
    d.start = o.clockGiven ? o.clock : engine::LocalClock().now();
    d.onReady = [](engine::sdl::SdlBackend& b) {
        HostActivityHooks hooks;
        hooks.banner = [&b](bool shown) { b.showBanner(shown); };
        hooks.interstitial = [&b](const std::string& what) { b.showCard(what, 2.0); };
        hooks.moreGame = openLink;
        registerHostActivity(std::move(hooks));
    };
    GameApp app;
    return engine::sdl::runDesktop(app, store, d);
}
