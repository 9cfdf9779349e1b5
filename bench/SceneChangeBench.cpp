// A change of screen to the first machine's day, as in the frame where the player taps the
// machine card: the texture cache purged, Screen1 created with its set-up, the change applied
// at the frame boundary (the card screen and its pictures released), and every picture the new
// scene shows decoded from its file (several at once) and uploaded into the software renderer, as
// the desktop backend does on first drawing it. Target: within one frame (16.7 ms), at one pixel
// per point and at two (the 2x pictures, a target of twice the pixels each way): the argument. Also
// reported: that first frame drawn whole on the software renderer (pictures, texts and the drawing
// itself), and the same frame drawn again once everything is loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "FramePictures.h"
#include "GameHarness.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlTexture.h"
#include "game/shell/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

class SceneChange {
  public:
    explicit SceneChange(int scale)
        : target_(1024 * scale, 768 * scale, engine::sdl::OffscreenTarget::kWindowFormat) {
        // The engine exists once the session boots; the scale is one of its starting options.
        session_.setup().scale = scale;
        if (scale > 1) target_.drawAtScale(scale);
        session_.store().setBool("IsFirstTime", true);
        session_.store().setBool("showInstruction", true);
        session_.store().setInt("M1_DayNumber", 15);
        session_.boot();
    }
    ~SceneChange() {
        // Textures uploaded under the token go with the renderer, not after it.
        token_.reset();
    }
    bool ok() const { return target_.ok(); }
    harness::GameHarness& session() { return session_; }

    // The screen before the tap, on the renderer as the player sees it.
    void showCardScreen() {
        SceneManager::OnChooseBunch();
        session_.updateOnly();
        uploadShown();
    }
    void openScreen1() {
        SceneManager::OnScreen1();
        session_.updateOnly();
    }
    // Decodes and uploads each picture the running scene shows; returns them.
    std::vector<const engine::Texture*> uploadShown() {
        session_.eng().director().buildDrawList(list_);
        auto shown = bench::picturesOf(list_);
        // As the renderer does before drawing a frame: the new ones decoded together.
        engine::sdl::preparePictures(shown, target_.renderer().get(), token_);
        return shown;
    }
    // A whole frame through our renderer, which loads what it has not drawn before.
    void drawFrame() {
        session_.eng().director().buildDrawList(list_);
        target_.renderer().clear({0, 0, 0, 255});
        target_.renderer().draw(list_);
        target_.renderer().endFrame();
        SDL_RenderFlush(target_.renderer().get());
    }

  private:
    harness::GameHarness session_;
    engine::sdl::OffscreenTarget target_;
    engine::sdl::RendererToken token_ = std::make_shared<const int>(0);
    engine::DrawList list_;
};

void BM_SceneChangeToScreen1(benchmark::State& state) {
    SceneChange sc(static_cast<int>(state.range(0)));
    if (!sc.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    double change = 0, load = 0, pictures = 0, mpx = 0;
    for (auto _ : state) {
        sc.showCardScreen();
        auto t0 = Clock::now();
        sc.openScreen1();
        double c = since(t0);
        auto t1 = Clock::now();
        auto shown = sc.uploadShown();
        double l = since(t1);
        state.SetIterationTime(c + l);
        change += c, load += l;
        if (sc.session().sceneName() != "Screen1") {
            state.SkipWithError("Screen1 did not open");
            return;
        }
        pictures = static_cast<double>(shown.size());
        mpx = bench::megapixels(shown);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["change_ms"] = change / n * 1e3;
    state.counters["pictures_ms"] = load / n * 1e3;
    state.counters["pictures"] = pictures;
    state.counters["Mpx"] = mpx;
}
BENCHMARK(BM_SceneChangeToScreen1)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SceneChangeToScreen1FirstFrameSoftware(benchmark::State& state) {
    SceneChange sc(static_cast<int>(state.range(0)));
    if (!sc.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    double steady = 0;
    for (auto _ : state) {
        sc.showCardScreen();
        sc.drawFrame();
        auto t0 = Clock::now();
        sc.openScreen1();
        sc.drawFrame();
        state.SetIterationTime(since(t0));
        auto t1 = Clock::now();
        sc.drawFrame();
        steady += since(t1);
    }
    state.counters["steady_frame_ms"] = steady / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_SceneChangeToScreen1FirstFrameSoftware)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
