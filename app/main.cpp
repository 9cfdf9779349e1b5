// The game executable: the desktop window by default, the headless runner with --headless.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "app/About.h"
#include "app/AssetCheck.h"
#include "app/ReplayRun.h"
#include "app/RunnerOptions.h"
#include "app/ScriptRunner.h"
#include "engine/base/Assets.h"

#if GELARION_HAVE_SDL
#include "app/Desktop.h"
#include "engine/sdl/SdlDesktop.h"
#endif

namespace {

// The pack beside the executable in the build tree, else where an install puts it relative to
// the executable (GELARION_INSTALLED_ASSETS, e.g. ../share/gelarion), so an installed tree can
// be moved as a whole.
std::string assetDir(const RunnerOptions& o) {
    if (o.assetDir) return *o.assetDir;
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return GELARION_INSTALLED_ASSETS;
    if (std::filesystem::is_directory(exe.parent_path() / "assets", ec))
        return (exe.parent_path() / "assets").string();
    return (exe.parent_path() / GELARION_INSTALLED_ASSETS).lexically_normal().string();
}

// A standard descriptor the game was started without is held by one that refuses writes (and
// reads), so no file the game opens takes its number and receives what was meant for it;
// printing to it then fails as on a closed descriptor.
void holdClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// A broken pack stops the game at once, by name, rather than mid-scene.
bool packIsWhole(const std::vector<AssetProblem>& problems) {
    for (const AssetProblem& p : problems)
        std::fprintf(stderr, "error: asset '%s': %s\n", p.name.c_str(), p.why.c_str());
    return problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
    [[maybe_unused]] const auto started = std::chrono::steady_clock::now();
    holdClosedStandardDescriptors();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    if (options->help || options->version) {
        std::fputs((options->help ? usageText() : versionText()).c_str(), stdout);
        return 0;
    }
    engine::assets::setRoot(assetDir(*options));
#if GELARION_HAVE_SDL
    if (!options->replayPath && !options->headless) {
        // Before the check's threads allocate anything: one heap, handed back as pictures go.
        engine::sdl::holdPicturesInOneHeap();
        // The check and the start of the video take a while each and need nothing of each other.
        auto checking =
            std::async(std::launch::async, [] { return checkAssetPack(engine::assets::root()); });
        return runDesktopGame(*options, started, {},
                              [&checking] { return packIsWhole(checking.get()); });
    }
#endif
    if (!packIsWhole(checkAssetPack(engine::assets::root()))) return kAssetErrorStatus;

    if (options->replayPath) return runReplay(*options->replayPath, *options, std::cout, std::cerr);
    if (options->headless) {
        if (options->scriptPath) {
            std::ifstream script(*options->scriptPath);
            if (!script) {
                std::fprintf(stderr, "error: cannot read script '%s'\n",
                             options->scriptPath->c_str());
                return 2;
            }
            return runHeadless(*options, script, std::cout);
        }
        return runHeadless(*options, std::cin, std::cout);
    }
#if !GELARION_HAVE_SDL
    std::fprintf(stderr, "error: this build has no desktop backend; use --headless\n");
#endif
    return 2;
}
