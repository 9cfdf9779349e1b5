// Peak resident memory of the desktop game on its real window and renderer, over a session that
// visits every scene: the title screen, the machine choice, the instruction page, the guided
// demo, the first three days' scene, a later day and the second machine. At scale 2 the window
// is 2048x1536 (the 2x pictures) and each scene is also resized to 1024x768 and back, so both
// picture sets take turns. Each session runs in a fresh child process; beside it, in the same
// run, the minimal SDL program (bench/minimal) clears and presents a window of the same size,
// the yardstick for what any window costs. Under Xvfb (scripts/measure-desktop.sh memory) the
// window surface is X's shared memory, as on a desktop; elsewhere SDL's dummy driver.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "ChildModes.h"
#include "ChildProcess.h"
#include "GameHarness.h"
#include "HarnessTable.h"
#include "ProcessMemory.h"
#include "Smoke.h"
#include "app/AssetCheck.h"
#include "engine/base/Assets.h"
#include "engine/base/FramePacer.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/services/SettingsStore.h"
#include "game/GameApp.h"
#include "game/shell/DeviceClass.h"
#include "game/shell/GameLayer.h"
#include "game/shell/HostActivity.h"
#include "game/shell/Progress.h"
#include "player/Gestures.h"
#include "player/Table.h"

namespace {

constexpr engine::Size kPoints{1024, 768};
constexpr int kSceneFrames = 600;  // a serving day's intro and opening: every picture shown
constexpr int kMenuFrames = 150;
constexpr int kResizeFrames = 60;
constexpr int kDemoFrames = 60 * 120;  // the guided demo ends well before this

// The game on the desktop backend, stepped frame by frame as fast as it goes, each frame drawn
// and shown as the frame loop would: the player's table over it.
class DesktopTable : public player::Table {
  public:
    DesktopTable() {
        harness::useBuiltAssets();
        deviceCheck = 0;
        engine::sdl::DesktopOptions opts;
        opts.window = kPoints;
        opts.uiFont = engine::assets::path(kGameFont);
        backend_.emplace(opts);
        host_.emplace(*backend_, store_);
        engine_ = &host_->engine();
        host_->enablePauseControls();
        registerHostActivity();
        app_.emplace(host_->engine());
        window_ = SDL_GetWindowFromID(backend_->windowId());
    }
    ~DesktopTable() override {
        app_.reset();
        host_.reset();
    }
    DesktopTable(const DesktopTable&) = delete;
    DesktopTable& operator=(const DesktopTable&) = delete;

    bool launch() { return host_->launch(*app_); }
    engine::MemorySettingsStore& store() { return store_; }
    engine::Engine& eng() { return host_->engine(); }
    std::string sceneName() {
        engine::Scene* s = eng().director().runningScene();
        return s ? s->title() : std::string{};
    }

    // `n` frames, every `drawEvery`-th of them drawn and shown.
    void frames(int n, int drawEvery = 1) {
        for (int i = 0; i < n; ++i) {
            backend_->pollEvents(*host_);
            host_->step(engine::wholeFrameStep(eng().frame()));
            if ((i + 1) % drawEvery == 0 || i + 1 == n) host_->draw();
        }
    }
    // The window to `width` x `height` pixels, the view laid out again for it.
    void resize(int width, int height) {
        SDL_SetWindowSize(window_, width, height);
        // The window system says so in an event or two.
        for (int i = 0;
             i < 30 && backend_->pixelScale() != static_cast<float>(width) / kPoints.width; ++i) {
            SDL_Delay(i == 0 ? 0 : 10);
            frames(1);
        }
        frames(bench::smokeRun() ? 10 : kResizeFrames);
    }

    player::SceneView look() override {
        engine::NodeRef<engine::Scene> scene = eng().director().runningScene();
        return player::SceneView::onDemand([scene](const std::string& name) {
            if (!scene) return std::vector<player::SeenNode>{};
            return harness::seenNodes(*scene, name);
        });
    }
    void down(player::Point at) override { touch(engine::TouchPhase::Began, at); }
    void move(player::Point at) override { touch(engine::TouchPhase::Moved, at); }
    void up(player::Point at) override { touch(engine::TouchPhase::Ended, at); }
    void tap(player::Point at) override {
        down(at);
        up(at);
    }
    void wait(double seconds) override { frames(static_cast<int>(std::lround(seconds * 60))); }
    double now() const override { return engine_->now().seconds(); }
    std::optional<double> lastTraced(const std::string&, const std::string&) const override {
        return std::nullopt;
    }

  private:
    // `at` in drawing coordinates, handed over as the window's events are: in view coordinates.
    void touch(engine::TouchPhase phase, player::Point at) {
        host_->touch(phase, {at.x, kPoints.height - at.y});
        frames(1);
    }

    engine::MemorySettingsStore store_;
    std::optional<engine::sdl::SdlBackend> backend_;
    std::optional<engine::Host> host_;
    std::optional<GameApp> app_;
    engine::Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
};

// Taps the named button once it stands still and waits until `scene` runs; false if it never
// does.
bool go(DesktopTable& t, const std::string& button, const std::string& scene,
        int frames = kMenuFrames) {
    if (!player::tapWhenStill(t, [&](const player::SceneView& v) { return v.find(button); }))
        return false;
    for (int i = 0; i < frames && t.sceneName() != scene; ++i) t.frames(1);
    return t.sceneName() == scene;
}

void BM_DesktopPeakMemory(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const std::string size = scale == 2 ? "2048x1536" : "1024x768";
    // The minimal program is built beside this one.
    const std::string minimal =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "minimal_present")
            .string();
    for (auto _ : state) {
        bench::ChildResult game =
            bench::runSelf({bench::kDesktopMemoryFlag, std::to_string(scale)});
        if (!game.ok || !game.values.count("peak_MB")) {
            state.SkipWithError(("the session child failed: " + game.output).c_str());
            return;
        }
        bench::ChildResult anchor = bench::runProgram(
            minimal, {"--software", "--window", size, "--seconds", "1", "--peak"});
        if (!anchor.ok || !anchor.values.count("peak_MB")) {
            state.SkipWithError(("the minimal program failed: " + anchor.output).c_str());
            return;
        }
        for (const auto& [k, v] : game.values) state.counters[k] = v;
        state.counters["minimal_MB"] = anchor.values["peak_MB"];
    }
}
BENCHMARK(BM_DesktopPeakMemory)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace bench {

int runDesktopMemorySession(int scale) {
    const int width = scale == 2 ? 2048 : 1024, height = scale == 2 ? 1536 : 768;
    // As the game starts: one heap, then the pack checked (every file read and hashed).
    engine::sdl::holdPicturesInOneHeap();
    harness::useBuiltAssets();
    if (!checkAssetPack(engine::assets::root()).empty()) {
        std::fprintf(stderr, "the asset pack is not whole\n");
        return 1;
    }
    std::optional<DesktopTable> table;
    try {
        table.emplace();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no desktop backend: %s\n", e.what());
        return 1;
    }
    DesktopTable& t = *table;
    if (!t.launch()) return 1;
    if (scale == 2) t.resize(width, height);
    std::set<std::string> scenes;
    // Every scene at the session's scale; at scale 2 also resized to the other scale and back.
    // The smoke run in the test command, under the sanitizers, goes through quickly.
    const int step = bench::smokeRun() ? 30 : 1;  // frames to one drawn
    auto visit = [&](int frames) {
        t.frames(frames, step);
        std::printf("# %s shown: peak %.1f MB, resident %.1f MB, pictures %.1f MB\n",
                    t.sceneName().c_str(), peakResidentMegabytes(), residentMegabytes(),
                    static_cast<double>(engine::sdl::heldPictureBytes()) / (1 << 20));
        scenes.insert(t.sceneName());
        if (scale == 2) {
            t.resize(1024, 768);
            t.resize(width, height);
        }
    };
    bool ok = true;
    visit(kMenuFrames);
    ok = ok && go(t, "playButton", "ChooseBunch");
    visit(kMenuFrames);
    ok = ok && go(t, "card1", "Instruction");
    visit(kMenuFrames);
    ok = ok && go(t, "nextButton", "Help");
    visit(kMenuFrames);
    // The demo plays itself into the first day.
    for (int i = 0; i < kDemoFrames && t.sceneName() == "Help"; i += step) t.frames(step, step);
    ok = ok && t.sceneName() == "Screen1Pre";
    visit(kSceneFrames);
    ok = ok && go(t, "backButton", "ChooseBunch");
    // A later day, then the second machine, as the stored progress would have them.
    t.store().setInt(progress::kM1DayNumber, 4);
    ok = ok && go(t, "card1", "Screen1");
    visit(kSceneFrames);
    ok = ok && go(t, "backButton", "ChooseBunch");
    t.store().setBool(progress::kMachineStatus, true);
    ok = ok && go(t, "card2", "Screen2");
    visit(kSceneFrames);
    ok = ok && go(t, "backButton", "ChooseBunch");
    ok = ok && go(t, "home", "MainMenu");
    visit(kMenuFrames);
    const double last = residentMegabytes();
    std::printf("peak_MB %.2f\nend_MB %.2f\nscenes %zu\n", peakResidentMegabytes(), last,
                scenes.size());
    for (const std::string& s : scenes) std::printf("# scene %s\n", s.c_str());
    if (!ok) std::printf("# stopped in %s\n", t.sceneName().c_str());
    return ok ? 0 : 1;
}

}  // namespace bench
