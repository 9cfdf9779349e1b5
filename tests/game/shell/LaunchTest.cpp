// Launch sequence, device class, first-run defaults and the background and foreground rules.
#include <gtest/gtest.h>

#include "../GameTestSupport.h"
#include "game/shell/DeviceClass.h"
#include "game/shell/Progress.h"

using namespace engine;

namespace {

// Boots the game at chosen window sizes and checks what the launch leaves behind: the device
// class, the first scene, the view's settings and the stored defaults. It then calls the
// application's background and foreground hooks directly and reads their effect from the director,
// the sound service and the trace. Whatever a test wants the launch to find must be stored before
// boot, and the trace is cleared just before a hook whose requests are to be counted.
class LaunchTest : public gametest::GameTest {};

// Either orientation counts, but the size must match exactly: 1136 by 640 gives 5 while 1136 by
// 641, one unit off, gives 0.
TEST(DeviceClassTest, OnlyTheSixteenByNinePhoneSizesAreClassFive) {
    struct Case {
        float w, h;
        int cls;
    } cases[] = {{320, 568, 5}, {568, 320, 5},  {640, 1136, 5}, {1136, 640, 5},  {640, 960, 0},
                 {960, 640, 0}, {1024, 768, 0}, {768, 1024, 0}, {2048, 1536, 0}, {1136, 641, 0}};
    for (const Case& c : cases) EXPECT_EQ(deviceClassFor({c.w, c.h}), c.cls) << c.w << "x" << c.h;
}

TEST_F(LaunchTest, LaunchSetsTheDeviceClassAndOpensTheMainMenuAsTheFirstScene) {
    boot({1136, 640});
    EXPECT_EQ(deviceCheck, 5);
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_TRUE(traceHas("scene", "MainMenu"));
    // A trace entry opens with its time, so the first one must have been recorded before the game
    // clock moved.
    EXPECT_EQ(trace().front().substr(0, 5), "0.000");
    Director& d = eng().director();
    ASSERT_NE(d.view(), nullptr);
    EXPECT_EQ(d.view()->title(), "My Game");
    EXPECT_FALSE(d.displayStats());
    EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60);
    ContextAttributes a = d.contextAttributes();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(LaunchTest, OtherSizesLeaveTheDeviceClassAtZero) {
    boot({960, 640});
    EXPECT_EQ(deviceCheck, 0);
}

TEST_F(LaunchTest, FirstRunDefaultsAreWrittenOnceInOrder) {
    boot();
    auto writes = traced("store");
    // Guards the iterator arithmetic below, which would run past the end with fewer than four
    // writes.
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 4),
              (std::vector<std::string>{"IsFirstTime=true", "valuecoin=0", "M1_DayNumber=1",
                                        "M2_DayNumber=16"}));
    EXPECT_FALSE(traceHas("store", "flush"));
}

TEST_F(LaunchTest, LaterLaunchKeepsStoredProgress) {
    // The first run writes IsFirstTime=true, so a stored true marks a launch that is not the
    // first. These values go in before boot because the launch is what would overwrite them.
    store().setBool("IsFirstTime", true);
    store().setInt("valuecoin", 70);
    store().setInt("M1_DayNumber", 5);
    store().setInt("M2_DayNumber", 20);
    boot();
    for (const auto& w : traced("store")) {
        EXPECT_EQ(w.find("valuecoin"), std::string::npos) << w;
        EXPECT_EQ(w.find("DayNumber"), std::string::npos) << w;
    }
    EXPECT_EQ(store().getInt("valuecoin"), 70);
    EXPECT_EQ(store().getInt("M1_DayNumber"), 5);
}

TEST_F(LaunchTest, BackgroundStopsTheLoopAndPausesTheMusic) {
    boot();
    // The music has to be playing first, or finding it silent afterwards would prove nothing.
    eng().sound().playBackgroundMusic("BG_Plumwick_2015_Cup.mp3", true);
    clearTrace();
    app().applicationDidEnterBackground();
    EXPECT_FALSE(eng().director().isAnimating());
    EXPECT_FALSE(eng().sound().isBackgroundMusicPlaying());
    EXPECT_EQ(traced("music").back(), "pause");
}

TEST_F(LaunchTest, ForegroundSoundRule) {
    struct Case {
        const char* name;
        std::optional<bool> soundOn;
        bool musicPlaying;
        // With the sound not on, a pause is requested even if the music is already paused, as the
        // last row expects.
        std::vector<std::string> music;  // what the foreground hook asks of the music
    } cases[] = {
        {"on and playing: left alone", true, true, {}},
        {"on and paused: a new play request", true, false, {"play BG_Plumwick_2015_Cup.mp3"}},
        {"off: paused", false, true, {"pause"}},
        {"absent: paused", std::nullopt, false, {"pause"}},
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.soundOn)
            eng().store().setBool("SoundOn", *c.soundOn);
        else
            store().setBool("SoundOn", false);
        // Each row starts the music afresh, since the rows share one boot and would otherwise
        // inherit the previous row's state.
        eng().sound().playBackgroundMusic("BG_Plumwick_2015_Cup.mp3", true);
        if (!c.musicPlaying) eng().sound().pauseBackgroundMusic();
        // Stopped by hand so that the running loop seen below can only come from the hook.
        eng().director().stopAnimation();
        clearTrace();
        app().applicationWillEnterForeground();
        EXPECT_TRUE(eng().director().isAnimating());
        EXPECT_EQ(traced("music"), c.music);
    }
}

}  // namespace
