// Scene changes, transitions and touch dispatch.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "engine/core/Menu.h"

using namespace engine;

namespace {

class DirectorTest : public enginetest::EngineTest {
  protected:
    std::unique_ptr<Scene> makeScene(const std::string& title) {
        auto s = std::make_unique<Scene>();
        s->setTitle(title);
        return s;
    }
    // A layer with a listener that records phases into `seen`.
    std::shared_ptr<TouchListener> listen(Node* owner) {
        auto l = std::make_shared<TouchListener>();
        l->onTouchesBegan = [this](const Touches&) { seen.push_back("began"); };
        l->onTouchesMoved = [this](const Touches&) { seen.push_back("moved"); };
        l->onTouchesEnded = [this](const Touches&) { seen.push_back("ended"); };
        director().addTouchListener(owner, l);
        return l;
    }
    // Phases in order of arrival, shared by the listeners that listen() makes, so it does not tell
    // which listener got one.
    std::vector<std::string> seen;
};

// The swap is asked for from a timer of the very scene being replaced, so that scene has to stay
// alive until the handler returns.
TEST_F(DirectorTest, ReplaceTakesEffectAtTheNextFrameBoundaryAndReleasesTheOldScene) {
    Layer* layer = runScene("First");
    NodeRef<Layer> old = layer;
    bool handlerFinished = false;
    // 0.1 s is six frames, and the new scene must be running when frames(6) returns, without a
    // seventh.
    layer->scheduleOnce("go", seconds(0.1), [&] {
        director().replaceScene(makeScene("Second"));
        EXPECT_EQ(director().runningScene()->title(), "First");
        handlerFinished = true;
    });
    frames(6);
    EXPECT_TRUE(handlerFinished);
    EXPECT_EQ(director().runningScene()->title(), "Second");
    EXPECT_FALSE(old);
    EXPECT_EQ(traceLines, (std::vector<std::string>{"scene First", "scene Second"}));
}

TEST_F(DirectorTest, MoveInFromBottomSlidesOverItsDurationAndBlocksTouches) {
    Layer* layer = runScene("Menu");
    listen(layer);
    auto next = makeScene("Page");
    // Kept as a plain pointer because the director takes ownership in the next call; the later
    // checks follow the page through it.
    Scene* page = next.get();
    director().replaceSceneMoveInFromBottom(std::move(next), 0.5);
    // The first frame only places the page one window height below, at -768; the slide's 30 frames
    // are counted from here.
    frames(1);
    EXPECT_TRUE(director().inTransition());
    EXPECT_EQ(page->position().y, -768);
    // Each touch runs one frame, so these two and the 13 below make 15 of 30, which brings the
    // page to -384.
    touch(TouchPhase::Began, 10, 10);
    touch(TouchPhase::Ended, 10, 10);
    frames(13);  // 15 frames since the start: half way
    EXPECT_NEAR(page->position().y, -384, 1e-3);
    // The old scene counts as the running one until the slide has ended.
    EXPECT_EQ(director().runningScene()->title(), "Menu");
    frames(15);
    EXPECT_FALSE(director().inTransition());
    EXPECT_EQ(director().runningScene(), page);
    EXPECT_EQ(page->position().y, 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(traceLines.back(), "scene Page");
}

TEST_F(DirectorTest, TouchOnAnEnabledButtonBelongsToTheMenu) {
    Layer* layer = runScene();
    listen(layer);
    auto* menu = layer->addChild(Menu::create());
    int pressed = 0;
    auto* b = menu->addChild(
        ImageButton::create("box_40x20.png", "box_40x20.png", [&](ImageButton*) { ++pressed; }));
    // The button is centred here, so its 40x20 picture covers 80..120 by 90..110 and the move to
    // 105, 102 stays inside.
    b->setPosition({100, 100});

    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 105, 102);
    touch(TouchPhase::Ended, 105, 102);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(seen.empty());

    // Ending outside the button fires nothing, and the touch still never reaches the scene.
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 300, 300);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(seen.empty());

    // Disabled button, then disabled menu: the scene's listener gets the touch.
    b->setEnabled(false);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    // Switched back on so that the next round tests the disabled menu alone.
    b->setEnabled(true);
    menu->setEnabled(false);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(pressed, 1);
    // Two full touches reach the listener, one for each disabled state, and the earlier ones left
    // nothing behind.
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

TEST_F(DirectorTest, MenuDisabledDuringATouchIgnoresItsRelease) {
    Layer* layer = runScene();
    auto* menu = layer->addChild(Menu::create());
    int pressed = 0;
    auto* b = menu->addChild(
        ImageButton::create("box_40x20.png", "box_40x20.png", [&](ImageButton*) { ++pressed; }));
    b->setPosition({100, 100});
    touch(TouchPhase::Began, 100, 100);
    // The press was made on an enabled menu, so the release must be judged by the menu's state
    // when it arrives, even though it lands on the button.
    menu->setEnabled(false);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(pressed, 0);
}

TEST_F(DirectorTest, SwitchedOffListenerReceivesNothingNotEvenTheEnd) {
    Layer* layer = runScene();
    auto l = listen(layer);
    touch(TouchPhase::Began, 10, 10);
    // The listener is switched off in the middle of a touch. The move and end that follow are lost
    // to it and are not delivered when it is switched on again, so the one recorded move is the
    // last.
    l->setEnabled(false);
    touch(TouchPhase::Moved, 20, 20);
    touch(TouchPhase::Ended, 20, 20);
    l->setEnabled(true);
    touch(TouchPhase::Moved, 30, 30);  // moves arrive without a began
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved"}));
}

TEST_F(DirectorTest, TouchesArriveInDrawingCoordinates) {
    Layer* layer = runScene();
    Vec2 at;
    auto l = std::make_shared<TouchListener>();
    l->onTouchesBegan = [&](const Touches& t) { at = t.front().location; };
    director().addTouchListener(layer, l);
    // Queued directly because the fixture's touch() flips y itself and would hide the conversion
    // under test: 768 - 700 gives 68.
    director().queueTouch(TouchPhase::Began, {100, 700});  // view: 700 from the top
    frames(1);
    EXPECT_EQ(at, (Vec2{100, 68}));
}

TEST_F(DirectorTest, PressAndReleaseInOneFrameAreSpreadOverTwo) {
    Layer* layer = runScene();
    listen(layer);
    // Both phases are queued before a frame runs. The release is held back for the next frame, so
    // the press lasts at least one frame.
    director().queueTouch(TouchPhase::Began, {1, 1});
    director().queueTouch(TouchPhase::Ended, {1, 1});
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"began"}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(DirectorTest, StoppedFrameLoopRunsNoTimers) {
    Layer* layer = runScene();
    int runs = 0;
    // The interval is 30 frames, so the 120 stopped frames would be four runs if they counted.
    // Exactly one run after 30 live frames shows that stopped time is not caught up.
    layer->schedule("t", seconds(0.5), [&](float) { ++runs; });
    director().stopAnimation();
    frames(120);
    EXPECT_EQ(runs, 0);
    director().startAnimation();
    frames(30);
    EXPECT_EQ(runs, 1);
}

TEST_F(DirectorTest, TouchesWhileTheFrameLoopIsStoppedAreDroppedNotQueued) {
    Layer* layer = runScene();
    listen(layer);
    director().stopAnimation();
    director().queueTouch(TouchPhase::Began, {1, 1});
    director().queueTouch(TouchPhase::Ended, {1, 1});
    frames(3);
    director().startAnimation();
    // Had the press and release been kept in the queue, these frames would deliver them, since two
    // are enough for a pair.
    frames(3);
    EXPECT_TRUE(seen.empty());
    // Back in the foreground, touches arrive again.
    director().queueTouch(TouchPhase::Began, {1, 1});
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"began"}));
}

}  // namespace
