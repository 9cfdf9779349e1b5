// Sound on SDL2_mixer, with SDL's dummy audio driver standing in for a device: music loops,
// pauses and resumes; effects play with their gain and stop together; no device means silence
// said once in the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../engine/services/TraceRecorder.h"
#include "SdlTestSupport.h"
#include "engine/sdl/SdlSound.h"

using namespace engine;

namespace {

// One second of a quiet square wave, 16-bit mono.
void writeWave(const std::filesystem::path& path) {
    const std::uint32_t rate = 22050, samples = rate;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x0400 : 0xfc00);
}

class SdlSoundTest : public ::testing::Test {
  protected:
    SdlSoundTest() {
        writeWave(assets_.path() / "scoop.wav");
        writeWave(assets_.path() / "tune.wav");
    }
    void useDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }
    ~SdlSoundTest() override { ::unsetenv("SDL_AUDIODRIVER"); }

    sdltest::AssetDir assets_;
};

TEST_F(SdlSoundTest, MusicLoopsPausesAndResumes) {
    useDriver("dummy");
    sdl::SdlSound sound;
    ASSERT_TRUE(sound.hasDevice());
    sound.playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());

    sound.pauseBackgroundMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    sound.resumeBackgroundMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_PlayingMusic());
}

// A quiet second closes the device (its thread stops waking); the next sound opens it again,
// paused music still paused and then going on where it was, effects still loaded.
TEST_F(SdlSoundTest, TheDeviceRestsAfterAQuietSecondAndWakesForTheNextSound) {
    useDriver("dummy");
    sdl::SdlSound sound;
    ASSERT_TRUE(sound.hasDevice());
    sound.playBackgroundMusic("tune.wav", true);
    sound.restIfQuiet(Ticks{0});
    sound.restIfQuiet(Ticks{5'000'000});
    EXPECT_FALSE(sound.resting()) << "music is playing";

    sound.pauseBackgroundMusic();
    sound.restIfQuiet(Ticks{6'000'000});
    sound.restIfQuiet(Ticks{6'500'000});
    EXPECT_FALSE(sound.resting()) << "quiet for half a second only";
    sound.restIfQuiet(Ticks{7'000'000});
    EXPECT_TRUE(sound.resting());
    EXPECT_FALSE(sound.sounding());
    sound.pauseBackgroundMusic();  // nothing to do while resting
    sound.stopAllEffects();
    EXPECT_TRUE(sound.resting());

    sound.resumeBackgroundMusic();
    EXPECT_FALSE(sound.resting());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());

    // Quiet again, then an effect wakes it.
    sound.pauseBackgroundMusic();
    sound.restIfQuiet(Ticks{8'000'000});
    sound.restIfQuiet(Ticks{9'500'000});
    ASSERT_TRUE(sound.resting());
    sound.playEffect("scoop.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(sound.resting());
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(Mix_PausedMusic()) << "the paused music came back paused";
}

TEST_F(SdlSoundTest, EffectsPlayWithTheirGainAndStopTogether) {
    useDriver("dummy");
    sdl::SdlSound sound;
    ASSERT_TRUE(sound.hasDevice());
    sound.playEffect("scoop.wav", false, 1.0f, 0.0f, 0.5f);
    ASSERT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);  // the first free channel
    sound.playEffect("scoop.wav", true, 1.0f, -1.0f, 1.0f);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);

    sound.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlSoundTest, MissingFilesAreSaidOnceAndSkipped) {
    useDriver("dummy");
    engine::testing::TraceRecorder trace;
    ::testing::internal::CaptureStderr();
    sdl::SdlSound sound;
    ASSERT_TRUE(sound.hasDevice());
    for (int i = 0; i < 3; ++i) sound.playEffect("missing.wav");
    sound.playBackgroundMusic("missing.mp3", true);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(Mix_PlayingMusic());
    // The platform's trouble goes to standard error, not into the game's trace.
    EXPECT_TRUE(trace.texts("log").empty());
    auto log = sdltest::lines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("missing.wav"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("missing.mp3"), std::string::npos) << log[1];
}

TEST_F(SdlSoundTest, WithoutADeviceTheGameRunsSilent) {
    useDriver("no-such-audio-driver");
    engine::testing::TraceRecorder trace;
    ::testing::internal::CaptureStderr();
    sdl::SdlSound sound;
    EXPECT_FALSE(sound.hasDevice());
    sound.playBackgroundMusic("tune.wav", true);
    sound.playEffect("scoop.wav");
    sound.pauseBackgroundMusic();
    sound.resumeBackgroundMusic();
    sound.stopAllEffects();
    // The traced behaviour the game relies on is unchanged.
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    EXPECT_TRUE(trace.texts("log").empty());
    auto log = sdltest::lines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("running silent"), std::string::npos) << log[0];
    EXPECT_EQ(trace.texts("effect"), std::vector<std::string>{"scoop.wav"});
}

}  // namespace
