// The sound engine on SDL2_mixer: looping music on the music stream, effects on mixer channels
// with gain and pan. Without an audio device the game runs silent and the log says so once.
#pragma once

#include <SDL_mixer.h>

#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Ticks.h"
#include "engine/core/Sound.h"

namespace engine::sdl {

class SdlSound : public SoundEngine {
  public:
    // Mixer channels: effects beyond this many at once are dropped.
    static constexpr int kChannels = 16;

    // Opens the default audio device (SDL_AUDIODRIVER picks the driver).
    SdlSound();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool hasDevice() const { return open_; }

    // Real time passing with nothing else to do: once nothing has sounded for kQuietBeforeRest
    // (music paused or stopped, no effect playing), the audio device is closed, so its thread
    // stops waking; the next sound opens it again, paused music where it was.
    static constexpr Ticks kQuietBeforeRest{1'000'000};
    void restIfQuiet(Ticks now);
    // Whether the device is closed for quiet (tests).
    bool resting() const { return resting_; }
    // Whether anything sounds now.
    bool sounding() const;

  protected:
    void onPlayMusic(const std::string& file, bool loop) override;
    void onPauseMusic() override;
    void onResumeMusic() override;
    // Pitch other than 1 is not supported by the mixer and is ignored.
    void onPlayEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                      float gain) override;
    void onStopAllEffects() override;

  private:
    Mix_Chunk* chunk(const std::string& file);
    // Opens the device again after a rest; false when it cannot be.
    bool wake();
    void failedOnce(const std::string& file, const char* what);

    bool audio_ = false;  // the audio subsystem is initialised
    bool open_ = false;   // the mixer has a device
    Mix_Music* music_ = nullptr;
    std::string musicName_;
    bool musicLoop_ = true;
    bool resting_ = false;
    std::optional<Ticks> quietSince_;
    // Music paused when the device went to rest, and where: it comes back paused there.
    bool restedPaused_ = false;
    double restedAt_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: could not load
    std::set<std::string> failed_;
};

}  // namespace engine::sdl
