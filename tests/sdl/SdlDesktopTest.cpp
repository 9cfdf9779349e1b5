// The desktop backend and frame loop on SDL's dummy video driver (a window without a display):
// launching, touches from mouse events, background and foreground on focus changes, quitting,
// and the last frame saved for smoke tests.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include "engine/base/FrameMemory.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/base/Texture.h"
#include "engine/core/Actions.h"
#include "engine/core/Backend.h"
#include "engine/core/GridNode.h"
#include "engine/core/Sprite.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlDesktop.h"

using namespace engine;

namespace {

constexpr Size kWindow{320, 240};

void push(Uint32 type, int x = 0, int y = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// A small game: one sprite in the top-left corner, a touch listener, and a callback each frame.
class TestApp : public Application {
  public:
    std::function<void(Engine&, int frame)> everyFrame;
    std::vector<Vec2> touches;
    int backgrounds = 0, foregrounds = 0, frames = 0;
    std::string viewTitle;

    bool applicationDidFinishLaunching() override {
        Director& d = Engine::current().director();
        d.setView(d.createWindowView("My Game"));
        viewTitle = d.view()->title();
        auto scene = std::make_unique<Scene>();
        auto* sprite = scene->addChild(Sprite::create("green_20x20.png"));
        sprite->setPosition({10, kWindow.height - 10});
        auto listener = std::make_shared<TouchListener>();
        listener->onTouchesBegan = [this](const Touches& t) { touches.push_back(t[0].location); };
        d.addTouchListener(scene.get(), listener);
        scene->schedule("count", Ticks{0}, [this](float) {
            ++frames;
            if (everyFrame) everyFrame(Engine::current(), frames);
        });
        d.runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

class SdlDesktopTest : public ::testing::Test {
  protected:
    SdlDesktopTest() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        sdltest::writeSolidPicture(assets_.path(), "green_20x20.png", 20, 20, {0, 255, 0, 255});
        opts_.window = kWindow;
        // A clock that a sleep moves on exactly to the time asked: one frame per loop.
        opts_.clock.now = [this] { return now_; };
        opts_.clock.sleepUntil = [this](Ticks until) { now_ = std::max(now_, until); };
    }
    ~SdlDesktopTest() override {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
    }

    sdltest::AssetDir assets_;
    MemorySettingsStore store_;
    sdl::DesktopOptions opts_;
    Ticks now_;
    TestApp app_;
};

TEST_F(SdlDesktopTest, RunsTheGivenFramesAndSavesTheLastOne) {
    opts_.frames = 3;
    opts_.screenshotPath = (assets_.path() / "last.png").string();
    bool readyBeforeLaunch = false;
    opts_.onReady = [&](sdl::SdlBackend& b) {
        readyBeforeLaunch = app_.viewTitle.empty();
        b.showBanner(true);
    };
    ASSERT_EQ(sdl::runDesktop(app_, store_, opts_), 0);
    EXPECT_TRUE(readyBeforeLaunch);
    EXPECT_EQ(app_.viewTitle, "My Game");
    EXPECT_EQ(app_.frames, 3);

    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(opts_.screenshotPath->c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    auto pixel = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * w + x) * 4; };
    EXPECT_EQ(pixel(10, 10)[1], 255);   // the sprite, top-left
    EXPECT_EQ(pixel(160, 120)[1], 0);   // black elsewhere
    EXPECT_LT(pixel(5, h - 5)[0], 60);  // the banner's dark strip
    EXPECT_GT(pixel(5, h - 5)[0], 0);
    stbi_image_free(px);
}

TEST_F(SdlDesktopTest, FrameStatsAreOneLineOnStandardErrorAtTheEnd) {
    opts_.frames = 4;
    opts_.frameStats = true;
    testing::internal::CaptureStderr();
    ASSERT_EQ(sdl::runDesktop(app_, store_, opts_), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const auto at = err.find("frames 4, first frame ");
    ASSERT_NE(at, std::string::npos) << err;
    const std::string line = err.substr(at, err.find('\n', at) - at);
    EXPECT_NE(line.find(" ms, work p50 "), std::string::npos) << line;
    EXPECT_NE(line.find(" ms, p95 "), std::string::npos) << line;
    EXPECT_NE(line.find(" ms, max "), std::string::npos) << line;
    EXPECT_EQ(line.find("none"), std::string::npos) << line;

    opts_.frameStats = false;
    testing::internal::CaptureStderr();
    ASSERT_EQ(sdl::runDesktop(app_, store_, opts_), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("work p50"), std::string::npos);
}

TEST_F(SdlDesktopTest, AFrameThatChangesNothingIsNeitherDrawnNorPresented) {
    sdl::SdlBackend backend(opts_);
    Host host(backend, store_);
    ASSERT_TRUE(host.launch(app_));
    auto presentedAfterFrame = [&] {
        if (!backend.pollEvents(host)) ADD_FAILURE() << "window closed";
        host.frame(Ticks{16'667});
        return backend.takePresented();
    };
    EXPECT_TRUE(presentedAfterFrame());  // the first picture
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(presentedAfterFrame()) << "still frame " << i;
    EXPECT_EQ(app_.frames, 6);  // the game's timers ran in every frame

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"window exposed", [] { pushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }},
        {"card shown", [&] { backend.showCard("Interstitial", 10); }},
        {"banner shown", [&] { backend.showBanner(true); }},
        {"screenshot asked",
         [&] { backend.captureNextFrame((assets_.path() / "still.png").string()); }},
        {"scene moved",
         [&] {
             Engine::current().director().runningScene()->setPosition({3, 0});
         }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(presentedAfterFrame()) << c.what;
        EXPECT_FALSE(presentedAfterFrame()) << c.what << ", the frame after";
    }
}

TEST_F(SdlDesktopTest, ClosingTheWindowQuitsCleanly) {
    app_.everyFrame = [](Engine&, int frame) {
        if (frame == 2) pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    };
    EXPECT_EQ(sdl::runDesktop(app_, store_, opts_), 0);
    EXPECT_EQ(app_.frames, 2);

    app_.frames = 0;
    app_.everyFrame = [](Engine&, int frame) {
        if (frame == 1) push(SDL_QUIT);
    };
    EXPECT_EQ(sdl::runDesktop(app_, store_, opts_), 0);
    EXPECT_EQ(app_.frames, 1);
}

TEST_F(SdlDesktopTest, MouseClicksBecomeTouchesInDrawingCoordinates) {
    app_.everyFrame = [](Engine& e, int frame) {
        if (frame == 1) {
            push(SDL_MOUSEBUTTONDOWN, 30, 40);
            push(SDL_MOUSEBUTTONUP, 30, 40);
        }
        // While a message is up, clicks belong to the dialog.
        if (frame == 3) e.messageBox().show("Hello", "Title");
        if (frame == 4) {
            push(SDL_MOUSEBUTTONDOWN, 50, 60);
            push(SDL_MOUSEBUTTONUP, 50, 60);
        }
        if (frame == 6) push(SDL_QUIT);
    };
    ASSERT_EQ(sdl::runDesktop(app_, store_, opts_), 0);
    ASSERT_EQ(app_.touches.size(), 1u);
    EXPECT_EQ(app_.touches[0], (Vec2{30, kWindow.height - 40}));
}

TEST_F(SdlDesktopTest, FocusAndMinimisingSwitchBackgroundOnlyOnChanges) {
    app_.everyFrame = [](Engine&, int frame) {
        if (frame == 1) {
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        }
        if (frame == 2) {
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        if (frame == 3) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (frame == 4) push(SDL_QUIT);
    };
    ASSERT_EQ(sdl::runDesktop(app_, store_, opts_), 0);
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_EQ(app_.foregrounds, 1);
}

TEST_F(SdlDesktopTest, FailuresAreReportedNotThrown) {
    struct Refuses : Application {
        bool applicationDidFinishLaunching() override { return false; }
    } refuses;
    EXPECT_EQ(sdl::runDesktop(refuses, store_, opts_), 1);

    app_.everyFrame = [](Engine&, int) { throw std::runtime_error("broken frame"); };
    EXPECT_EQ(sdl::runDesktop(app_, store_, opts_), 1);

    opts_.window = {0, 0};
    EXPECT_EQ(sdl::runDesktop(app_, store_, opts_), 1);

    opts_.window = kWindow;
    opts_.frames = 1;
    opts_.screenshotPath = (assets_.path() / "no/such/dir/last.png").string();
    app_.everyFrame = nullptr;
    EXPECT_EQ(sdl::runDesktop(app_, store_, opts_), 1);
}

}  // namespace

namespace {

// A resized or full-screen window scales the whole view, keeping the game's points: the view is
// letterboxed, never stretched, touches map back through the bars, and once a design pixel (the
// 1x pictures' own) covers more than 1.25 pixels the pictures come from the 2x set.
TEST_F(SdlDesktopTest, AResizedWindowScalesTheViewKeepingItsShapeAndPoints) {
    sdltest::writeSolidPicture(assets_.path() / kPictureSet2x, "green_20x20.png", 40, 40,
                               {0, 255, 0, 255});
    // Half the size the 1x pictures are painted for: 2.5 pixels per point is 1.25 per design pixel.
    const Size points{512, 384};
    opts_.window = points;
    sdl::SdlBackend backend(opts_);
    Host host(backend, store_);
    ASSERT_TRUE(host.launch(app_));
    SDL_Window* window = SDL_GetWindowFromID(backend.windowId());
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
    const Sprite* sprite = dynamic_cast<const Sprite*>(
        Engine::current().director().runningScene()->children().front());
    ASSERT_NE(sprite, nullptr);

    struct Case {
        int width, height;  // the window, in its own units
        float pixels;       // per point of the drawn view
        int scale;          // the picture set in use
        int barX, barY;     // the letterbox on each side
        bool grid;          // whole pixels per point and no bars: drawn straight, on a grid
    } cases[] = {
        {1344, 1008, 2.625f, 2, 0, 0, false},    // 1.3125 pixels per design pixel: 2x pictures
        {1600, 1008, 2.625f, 2, 128, 0, false},  // wider: bars left and right
        {1280, 960, 2.5f, 1, 0, 0, false},       // exactly 1.25: still the 1x pictures
        {512, 960, 1, 1, 0, 288, false},         // taller: bars above and below
        {1024, 768, 2, 1, 0, 0, true},           // twice the size: whole pixels again
        {512, 384, 1, 1, 0, 0, true},            // back to the game's own size
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, c.width, c.height);
        ASSERT_TRUE(backend.pollEvents(host));
        host.frame(Ticks{16'667});
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_FLOAT_EQ(backend.pixelScale(), c.pixels) << at;
        EXPECT_EQ(host.engine().contentScale(), c.scale) << at;
        EXPECT_EQ(sprite->texture()->scale, c.scale) << at;
        EXPECT_EQ(Engine::current().director().winSize(), points) << at << ": still in points";
        EXPECT_EQ(backend.pixelGrid() != nullptr, c.grid) << at;

        // A click in the window's units lands on the point under it, bars taken off.
        app_.touches.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = backend.windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = c.barX + static_cast<int>(std::lround(100 * c.pixels));
        e.button.y = c.barY + static_cast<int>(std::lround(60 * c.pixels));
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(backend.pollEvents(host));
            host.frame(Ticks{16'667});
        }
        ASSERT_EQ(app_.touches.size(), 1u) << at;
        EXPECT_NEAR(app_.touches[0].x, 100, 1) << at;
        EXPECT_NEAR(app_.touches[0].y, points.height - 60, 1) << at;
    }
}

// Resized between whole numbers of pixels per point, the view keeps its points and its picture
// set but lands on other pixels: the grid says its layout changed, so spots found before are
// not taken for the new one.
TEST_F(SdlDesktopTest, TheGridsLayoutChangesWithThePixelsPerPointAndOnlyThen) {
    opts_.window = {512, 384};
    sdl::SdlBackend backend(opts_);
    Host host(backend, store_);
    ASSERT_TRUE(host.launch(app_));
    SDL_Window* window = SDL_GetWindowFromID(backend.windowId());
    auto layoutAt = [&](int width, int height) {
        SDL_SetWindowSize(window, width, height);
        EXPECT_TRUE(backend.pollEvents(host));
        host.frame(Ticks{16'667});
        const PixelGrid* grid = backend.pixelGrid();
        EXPECT_NE(grid, nullptr) << width << "x" << height;
        const std::uint64_t layout = grid ? grid->layout() : 0;
        for (int i = 0; i < 3; ++i) {
            host.frame(Ticks{16'667});
            EXPECT_EQ(grid ? grid->layout() : 0, layout) << "frames without a resize";
        }
        return layout;
    };
    const std::uint64_t once = layoutAt(512, 384);
    const std::uint64_t twice = layoutAt(1024, 768);
    EXPECT_EQ(host.engine().contentScale(), 1) << "the same picture set";
    EXPECT_NE(twice, once);
    EXPECT_EQ(layoutAt(512, 384), once);
}

// On the software renderer a frame that changed in a few places redraws and shows only those:
// what lies outside them stays as the last frame left it, and what lies inside is what drawing
// the whole frame gives.
TEST_F(SdlDesktopTest, AFrameChangedInAFewPlacesRedrawsOnlyThose) {
    sdl::SdlBackend backend(opts_);
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(backend.windowId()));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_BYTESPERPIXEL(surface->format->format), 4);
    auto quad = [](DrawList& l, Rect r, Color4 c) {
        const DrawVertex bl{r.minX(), r.minY(), 0, 1, c}, br{r.maxX(), r.minY(), 1, 1, c};
        const DrawVertex tr{r.maxX(), r.maxY(), 1, 0, c}, tl{r.minX(), r.maxY(), 0, 0, c};
        const DrawVertex v[6] = {bl, br, tr, bl, tr, tl};
        l.addTriangles(nullptr, Blend::Alpha, v, 6);
    };
    auto frame = [&](float redX, Color4 blue) {
        DrawList l;
        l.view = kWindow;
        quad(l, {{0, 0}, kWindow}, {60, 60, 60, 255});
        quad(l, {{redX, 20}, {20, 20}}, {255, 0, 0, 255});
        quad(l, {{260, 180}, {30, 30}}, blue);
        return l;
    };
    // A pixel at drawing coordinates (origin bottom-left).
    auto pixel = [&](int x, int y) -> std::uint32_t& {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(surface->h - 1 - y) * surface->pitch;
        return reinterpret_cast<std::uint32_t*>(row)[x];
    };
    auto pixels = [&] {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) out.push_back(pixel(x, y));
        return out;
    };

    FrameMemory memory;
    const DrawList first = frame(20, {0, 0, 255, 255});
    backend.presentChange(first, memory.update(first));  // the first frame: whole
    ASSERT_TRUE(backend.takePresented());
    const std::uint32_t grey = pixel(160, 120);
    const std::uint32_t marker = grey ^ 0x00ffffffu;
    pixel(160, 120) = marker;  // between the changes: a partial frame leaves it alone

    const DrawList second = frame(40, {0, 0, 200, 255});  // red moved, blue darker
    const FrameChange change = memory.update(second);
    ASSERT_TRUE(change.changed);
    ASSERT_EQ(change.areaCount, 2u);
    backend.presentChange(second, change);
    EXPECT_TRUE(backend.takePresented());
    EXPECT_EQ(pixel(160, 120), marker) << "outside the changes: not drawn";
    EXPECT_EQ(pixel(25, 25), grey) << "where the red square was";
    std::vector<std::uint32_t> partial = pixels();

    backend.present(second);  // the same frame drawn whole
    ASSERT_TRUE(backend.takePresented());
    std::vector<std::uint32_t> whole = pixels();
    ASSERT_EQ(partial.size(), whole.size());
    partial[(std::size_t{120} * static_cast<std::size_t>(surface->w)) + 160] = grey;
    EXPECT_EQ(partial, whole) << "inside the changes: as the whole frame draws them";

    // Unchanged: nothing drawn or shown.
    backend.presentChange(second, memory.update(second));
    EXPECT_FALSE(backend.takePresented());
    // Drawn straight into the window's pixels, pictures are told apart by the pixels they land
    // on (SdlSoftwarePathTest holds what lands on the same ones to the same picture).
    EXPECT_NE(backend.pixelGrid(), nullptr);
}

// A scene that moves in the ways a menu or a serving day does (a picture pulsing, one creeping
// by fractions of a point, one under a wave, a frame animation, one turning), drawn frame after
// frame as its changed areas only, pictures that land on the same pixels left alone: the window
// always shows what drawing the frame whole shows, at one and at two pixels a point.
TEST_F(SdlDesktopTest, AnAnimatedSceneDrawnInChangedAreasIsTheSceneDrawnWhole) {
    std::vector<unsigned char> px(std::size_t{24} * 24 * 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            unsigned char* p = &px[static_cast<std::size_t>(y * 24 + x) * 4];
            p[0] = static_cast<unsigned char>(x * 10);
            p[1] = static_cast<unsigned char>(255 - y * 9);
            p[2] = static_cast<unsigned char>((x * y) % 256);
            p[3] = static_cast<unsigned char>(x < 2 ? 0 : 120 + x * 5);
        }
    for (const char* name : {"ramp_24x24.png", "other_24x24.png"}) {
        std::reverse(px.begin(), px.begin() + std::ptrdiff_t{24} * 4 * 3);  // the two frames differ
        stbi_write_png((assets_.path() / name).string().c_str(), 24, 24, 4, px.data(), 24 * 4);
        std::filesystem::create_directories(assets_.path() / kPictureSet2x);
        std::vector<unsigned char> big(std::size_t{48} * 48 * 4);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                std::copy_n(&px[static_cast<std::size_t>((y / 2) * 24 + x / 2) * 4], 4,
                            &big[static_cast<std::size_t>(y * 48 + x) * 4]);
        stbi_write_png((assets_.path() / kPictureSet2x / name).string().c_str(), 48, 48, 4,
                       big.data(), 48 * 4);
    }
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        sdl::SdlBackend backend(opts_);
        Host host(backend, store_);
        ASSERT_TRUE(host.launch(app_));
        SDL_Window* window = SDL_GetWindowFromID(backend.windowId());
        if (scale == 2) {
            SDL_SetWindowSize(window, 2 * static_cast<int>(kWindow.width),
                              2 * static_cast<int>(kWindow.height));
            ASSERT_TRUE(backend.pollEvents(host));
        }
        Scene* scene = Engine::current().director().runningScene();
        auto* pulse = scene->addChild(Sprite::create("ramp_24x24.png"));
        pulse->setPosition({100, 120});
        pulse->runAction(repeatForever(sequence(scaleTo(0.5, 1.6f), scaleTo(0.5, 1.1f))));
        auto* creep = scene->addChild(Sprite::create("ramp_24x24.png"));
        creep->setPosition({40, 60});
        creep->runAction(moveTo(2, {57.3f, 66.1f}));
        auto* grid = scene->addChild(GridNode::create());
        grid->addChild(Sprite::create("ramp_24x24.png"))->setPosition({220, 170});
        grid->runAction(repeatForever(waves3D(60, 15, 10, 18, 15)));
        auto animation = makeAnimation({"ramp_24x24.png", "other_24x24.png"}, 0.25);
        auto* flip = scene->addChild(Sprite::create("ramp_24x24.png"));
        flip->setPosition({160, 40});
        flip->runAction(repeatForever(animate(animation)));
        // Turning across the pulse's and the creep's areas, which cut it at changing places.
        auto* turner = scene->addChild(Sprite::create("ramp_24x24.png"));
        turner->setPosition({75, 95});
        turner->setScale(1.7f);
        turner->runAction(repeatForever(rotateBy(2.3, 360)));

        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->w, scale * static_cast<int>(kWindow.width));
        ASSERT_NE(backend.pixelGrid(), nullptr);
        auto pixels = [&] {
            std::vector<std::uint32_t> out;
            for (int y = 0; y < surface->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch);
                out.insert(out.end(), row, row + surface->w);
            }
            return out;
        };
        int partial = 0;
        for (int frame = 1; frame <= 150; ++frame) {
            host.frame(Ticks{16'667});
            ASSERT_TRUE(backend.takePresented() || !host.lastChange().changed);
            partial += host.lastChange().changed;
            if (frame % 10 != 0) continue;
            const std::vector<std::uint32_t> shown = pixels();
            backend.present(host.drawList());  // the same frame, whole
            ASSERT_TRUE(backend.takePresented());
            const std::vector<std::uint32_t> whole = pixels();
            ASSERT_EQ(shown.size(), whole.size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) differ += shown[i] != whole[i];
            EXPECT_EQ(differ, 0u) << "frame " << frame;
        }
        EXPECT_GT(partial, 100) << "most frames changed somewhere";
    }
}

TEST_F(SdlDesktopTest, FullScreenKeysToggleAndComeBackToTheWindow) {
    sdl::SdlBackend backend(opts_);
    Host host(backend, store_);
    ASSERT_TRUE(host.launch(app_));
    auto press = [&](SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = backend.windowId();
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        ASSERT_TRUE(backend.pollEvents(host));
    };
    EXPECT_FALSE(backend.isFullscreen());
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(backend.isFullscreen());
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(backend.isFullscreen());
    press(SDLK_RETURN, KMOD_NONE);  // Enter alone is no shortcut
    EXPECT_FALSE(backend.isFullscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(backend.windowId()), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

}  // namespace
