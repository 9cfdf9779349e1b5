// The player's pause on the host: the corner button, the card's Continue, the keys, what the
// game and a recording see of them, and the card drawn over the still frame.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/core/TouchArea.h"

namespace {

using namespace engine;

using enginetest::DrawingBackend;

// Drives a host through launch, taps, keys and frames, with counters on each receiving end: the
// app counts the touches and hooks it gets, the observer what a recording would get, and the
// drawing backend the vertices and presented frames. A pause reaches the app as its background
// hook, which stops the animation, and Continue as the foreground hook, which starts it again. The
// observer and the pause controls have to be set on the host before the launch.
struct HookApp : Application {
    bool applicationDidFinishLaunching() override {
        auto scene = std::make_unique<Scene>();
        auto* layer = scene->addChild(std::make_unique<Layer>());
        listener = std::make_shared<TouchListener>();
        listener->onTouchesBegan = [this](const Touches&) { ++began; };
        Engine::current().director().addTouchListener(layer, listener);
        Engine::current().director().runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Engine::current().director().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Engine::current().director().startAnimation();
    }
    PauseArt pauseArt() const override {
        return {"box_40x20.png", "box_10x10.png", "box_40x20.png", "box_40x20.png"};
    }
    std::shared_ptr<TouchListener> listener;
    int began = 0, backgrounds = 0, foregrounds = 0;
};

// Only the number of calls is kept; the frame numbers and positions passed along are not looked
// at.
struct Inputs : InputObserver {
    void touch(std::int64_t, TouchPhase, Vec2) override { ++touches; }
    void background(std::int64_t) override { ++backgrounds; }
    void foreground(std::int64_t) override { ++foregrounds; }
    int touches = 0, backgrounds = 0, foregrounds = 0;
};

class PauseTest : public enginetest::EngineTest {
  protected:
    // A failed assert here returns from this helper only, not from the test that called it.
    void launch(bool controls) {
        host.setInputObserver(&inputs);
        if (controls) host.enablePauseControls();
        ASSERT_TRUE(host.launch(app));
    }
    // A tap at a drawing point, then a frame.
    void tap(Vec2 p) {
        // The host takes view points with y running down from the top, so the drawing point (100,
        // 400) is sent as (100, 368).
        const Vec2 view{p.x, 768 - p.y};
        host.touch(TouchPhase::Began, view);
        // The frame between the two phases puts the press and the release in different frames.
        drive.frames(1);
        host.touch(TouchPhase::Ended, view);
        drive.frames(1);
    }
    static Vec2 centre(Rect r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // The declaration order matters: the host is built from the drawing backend and the driver
    // from the host, and members are constructed from top to bottom.
    DrawingBackend drawing{{1024, 768}};
    Host host{drawing, store_};
    FrameDriver drive{host};
    HookApp app;
    Inputs inputs;
};

TEST_F(PauseTest, TheCornerButtonPausesAndContinueGoesOnAsTheBackgroundAndForegroundHooks) {
    launch(true);
    ASSERT_TRUE(host.pauseControls());
    tap({100, 400});
    EXPECT_EQ(app.began, 1);
    // One tap is two touches for the recording, Began and Ended, but one onTouchesBegan for the
    // game.
    EXPECT_EQ(inputs.touches, 2);

    // The button sits in the bottom-right corner, clear of the edges.
    const Rect button = {{1024 - 6 - 40, 30 + 6}, {40, 20}};
    // The button spans x 978 to 1018 and y 36 to 56, so this tap lands at (998, 46).
    tap(centre(button));
    EXPECT_TRUE(host.paused());
    EXPECT_FALSE(host.engine().director().isAnimating());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.began, 1) << "the game never sees a touch on the pause button";
    EXPECT_EQ(inputs.touches, 2) << "nor does a recording: it records the background hook";
    EXPECT_EQ(inputs.backgrounds, 1);

    // On the card, a touch beside Continue does nothing; Continue goes on.
    tap({50, 50});
    EXPECT_TRUE(host.paused());
    tap({512, 384 - 20 * 0.12f});  // Continue, under the middle of the (here 40 x 20) card
    EXPECT_FALSE(host.paused());
    EXPECT_TRUE(host.engine().director().isAnimating());
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(inputs.foregrounds, 1);
    // Still the two from the first tap: none of the three taps on the controls is recorded as a
    // touch.
    EXPECT_EQ(inputs.touches, 2);
}

TEST_F(PauseTest, KeysPauseAndContinueAndPauseTwiceIsOnePause) {
    launch(true);
    struct Case {
        // Whether the host used the key, and the state it leaves. The rows build on each other, so
        // their order matters: Space and Enter only continue, P only pauses, and Escape does
        // either.
        Host::Key key;
        bool taken;
        bool pausedAfter;
    };
    const Case cases[] = {
        {Host::Key::Space, false, false}, {Host::Key::Enter, false, false},
        {Host::Key::Escape, true, true},  {Host::Key::P, false, true},
        {Host::Key::Space, true, false},  {Host::Key::P, true, true},
        {Host::Key::Enter, true, false},  {Host::Key::Escape, true, true},
        {Host::Key::Escape, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.key(c.key), c.taken) << static_cast<int>(c.key);
        EXPECT_EQ(host.paused(), c.pausedAfter) << static_cast<int>(c.key);
    }
    // The rows above paused three times and continued three times. Each doubled call here must add
    // just one, making four of each.
    host.pause();
    host.pause();
    EXPECT_EQ(app.backgrounds, 4);
    host.resume();
    host.resume();
    EXPECT_EQ(app.foregrounds, 4);
}

TEST_F(PauseTest, TheCardIsDrawnOverTheStillFrameAndTheButtonWhileRunning) {
    launch(true);
    drive.frames(1);
    const std::size_t running = drawing.vertices;
    EXPECT_EQ(running, 6u) << "the corner button";
    host.pause();
    drive.frames(1);
    // Three quads of 6 vertices; the corner button is not drawn while the card is up.
    EXPECT_EQ(drawing.vertices, 18u) << "veil, card and Continue";
    const int shown = drawing.presented;
    // Frames are still presented during a pause, one for each step, although the director's
    // animation has stopped.
    drive.frames(5);
    EXPECT_EQ(drawing.presented, shown + 5);
}

TEST_F(PauseTest, WithoutTheControlsTouchesGoToTheGameAsBefore) {
    launch(false);
    EXPECT_FALSE(host.pauseControls());
    // The same point as the button's centre in the tests with controls, (998, 46), but here it
    // belongs to the game.
    tap({1024 - 26, 46});
    EXPECT_EQ(app.began, 1);
    EXPECT_FALSE(host.paused());
    EXPECT_FALSE(host.key(Host::Key::Escape));
    EXPECT_FALSE(host.paused());
}

TEST_F(PauseTest, TheAssistTakesATouchBesideTheButtonOnlyWhenOn) {
    launch(true);
    // 40 x 20 button centred at (998, 46): its touch area is 44 high, from 24 to 68.
    const Vec2 beside{998, 64};
    // The button itself ends at y = 56, so 64 is 8 above it. Without the assist the touch misses
    // and the game gets it.
    tap(beside);
    EXPECT_FALSE(host.paused());
    EXPECT_EQ(app.began, 1);
    host.engine().setTouchAssist(true);
    tap(beside);
    EXPECT_TRUE(host.paused());
    // Unchanged from the first tap: with the assist on, the pause button takes the touch and the
    // game no longer sees it.
    EXPECT_EQ(app.began, 1);
}

}  // namespace
