// The title screen's sound switch: what each tap writes and flushes, the picture it shows and
// what happens to the music; and opening with the music switched off.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"

namespace {

using menutest::kClick;
using menutest::kMusic;

// Checks the title's sound switch from both starting states, comparing the SoundOn key, the button
// picture, the music's playing state and the trace. Each test fills the store before boot(),
// because the title reads the setting as it opens. A tap clicks, writes and flushes the new
// setting, then pauses or resumes the music that opening has already loaded.
constexpr const char* kOnPicture = "BT_Sound_On_1_2-ipad.png";
constexpr const char* kOffPicture = "BT_Sound_Off_1_1-ipad.png";

class MainMenuSoundTest : public menutest::MenuTest {};

TEST_F(MainMenuSoundTest, OpeningWithSoundOffLoadsTheMusicPausedAndShowsOff) {
    presetInstalled();
    // Must come after presetInstalled, which itself stores SoundOn as true.
    store().setBool("SoundOn", false);
    boot();
    EXPECT_EQ(sprite("soundButton")->file(), kOffPicture);
    // Play followed at once by pause leaves the file loaded, so switching the sound on later needs
    // just a resume, as the OffToOn case expects.
    EXPECT_EQ(traced("music"), (std::vector<std::string>{std::string("play ") + kMusic, "pause"}));
    EXPECT_FALSE(eng().sound().isBackgroundMusicPlaying());
    // The title's first-open default does not override the player's choice.
    EXPECT_FALSE(store().getBool("SoundOn"));
    EXPECT_TRUE(traced("store").empty());
}

// startOn is the state before the tap; the other fields describe the result of the first tap.
struct SwitchCase {
    bool startOn;
    const char* write;
    const char* picture;
    const char* music;
    bool playingAfter;
};

class MainMenuSwitchTest : public MainMenuSoundTest,
                           public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MainMenuSwitchTest, TapWritesFlushesSwapsThePictureAndPausesOrResumes) {
    const SwitchCase& c = GetParam();
    presetInstalled();
    store().setBool("SoundOn", c.startOn);
    boot();
    const engine::Vec2 at = centreOf("soundButton");
    const std::size_t before = trace().size();
    tap(at);
    // The order matters as well as the content: the setting is written and flushed before the
    // music changes.
    EXPECT_EQ(
        linesOf({"effect", "store", "music"}, before),
        (std::vector<std::string>{std::string("effect ") + kClick, std::string("store ") + c.write,
                                  "store flush", std::string("music ") + c.music}));
    EXPECT_EQ(store().getBool("SoundOn"), !c.startOn);
    EXPECT_EQ(sprite("soundButton")->file(), c.picture);
    EXPECT_EQ(eng().sound().isBackgroundMusicPlaying(), c.playingAfter);
    EXPECT_EQ(eng().sound().musicFile(), kMusic);

    // A second tap switches back.
    tap(at);
    EXPECT_EQ(store().getBool("SoundOn"), c.startOn);
    EXPECT_EQ(eng().sound().isBackgroundMusicPlaying(), c.startOn);
    // Counted over the whole trace: one flush per tap and none from booting with the defaults
    // already stored.
    EXPECT_EQ(count("store", "flush"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, MainMenuSwitchTest,
    ::testing::Values(SwitchCase{true, "SoundOn=false", kOffPicture, "pause", false},
                      SwitchCase{false, "SoundOn=true", kOnPicture, "resume", true}),
    [](const auto& p) { return std::string(p.param.startOn ? "OnToOff" : "OffToOn"); });

TEST_F(MainMenuSoundTest, TouchesBesideTheSwitchOnlyLogTheirPoint) {
    presetInstalled();
    boot();
    const std::size_t before = trace().size();
    tap({600, 700});
    // Comparing every line since the touch, not chosen kinds, also rules out a click, a write or a
    // music change.
    EXPECT_EQ(linesFrom(before), (std::vector<std::string>{"log X=600.000000 ,Y=700.000000"}));
    EXPECT_TRUE(store().getBool("SoundOn"));
}

TEST_F(MainMenuSoundTest, EffectsPlayWhateverTheMusicSetting) {
    presetInstalled();
    store().setBool("SoundOn", false);
    boot();
    tap(centreOf("playButton"));
    // The switch governs the music alone; Play's sound is still reported with SoundOn false.
    EXPECT_TRUE(traceHas("effect", "lets_play.mp3"));
}

}  // namespace
