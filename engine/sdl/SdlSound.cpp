// Mixer set-up, loading (cached per file) and the hooks the traced base class calls.
#include "engine/sdl/SdlSound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Assets.h"
#include "engine/services/Log.h"

namespace engine::sdl {

namespace {

// Samples mixed per wake of the audio thread: 46 ms at 44.1 kHz, 22 wakes a second while music
// plays. Half of that woke it twice as often for 40 % more of its CPU, to start a tap's sound
// at most 23 ms sooner.
constexpr int kMixSamples = 2048;

bool openDevice() {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kMixSamples) != 0) return false;
    Mix_AllocateChannels(SdlSound::kChannels);
    return true;
}

}  // namespace

SdlSound::SdlSound() {
    audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audio_) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        open_ = openDevice();
    }
    if (!open_) debuglog::note("sound", "no audio device (%s); running silent", SDL_GetError());
}

bool SdlSound::sounding() const {
    if (!open_ || resting_) return false;
    return Mix_Playing(-1) > 0 || (Mix_PlayingMusic() && !Mix_PausedMusic());
}

void SdlSound::restIfQuiet(Ticks now) {
    if (!open_ || resting_) return;
    if (sounding() || !quietSince_) {
        quietSince_ = sounding() ? std::nullopt : std::optional(now);
        return;
    }
    if (now - *quietSince_ < kQuietBeforeRest) return;
    restedPaused_ = music_ && Mix_PlayingMusic() && Mix_PausedMusic();
    restedAt_ = restedPaused_ ? std::max(0.0, Mix_GetMusicPosition(music_)) : 0;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Music is tied to the open device's decoders; it is loaded again on waking.
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    Mix_CloseAudio();
    resting_ = true;
    quietSince_.reset();
}

bool SdlSound::wake() {
    if (!resting_) return open_;
    resting_ = false;
    open_ = openDevice();
    if (!open_) {
        debuglog::note("sound", "the audio device did not open again (%s); running silent",
                       SDL_GetError());
        return false;
    }
    if (restedPaused_ && !musicName_.empty()) {
        music_ = Mix_LoadMUS(assets::path(musicName_).c_str());
        // Silent from the start, so nothing of its beginning sounds before it is paused.
        const int volume = Mix_VolumeMusic(-1);
        Mix_VolumeMusic(0);
        if (music_ && Mix_PlayMusic(music_, musicLoop_ ? -1 : 1) == 0) {
            Mix_PauseMusic();
            if (restedAt_ > 0) Mix_SetMusicPosition(restedAt_);
        }
        Mix_VolumeMusic(volume);
    }
    restedPaused_ = false;
    return true;
}

SdlSound::~SdlSound() {
    const bool device = open_ && !resting_;
    if (device) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    if (device) Mix_CloseAudio();
    if (audio_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSound::failedOnce(const std::string& file, const char* what) {
    if (failed_.insert(file).second)
        debuglog::note("sound", "cannot %s %s: %s", what, file.c_str(), Mix_GetError());
}

void SdlSound::onPlayMusic(const std::string& file, bool loop) {
    restedPaused_ = false;  // a new play starts from the beginning
    if (!wake()) return;
    if (file != musicName_ || !music_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(assets::path(file).c_str());
        musicName_ = file;
        if (!music_) {
            failedOnce(file, "load music");
            return;
        }
    }
    musicLoop_ = loop;
    // One pass when not looping.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) failedOnce(file, "play");
}

void SdlSound::onPauseMusic() {
    if (open_ && !resting_) Mix_PauseMusic();
}

void SdlSound::onResumeMusic() {
    if (wake()) Mix_ResumeMusic();
}

Mix_Chunk* SdlSound::chunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(assets::path(file).c_str());
    if (!c) failedOnce(file, "load effect");
    chunks_.emplace(file, c);
    return c;
}

// SDL_mixer plays a chunk at its own pitch, so the pitch stays in the trace only; effects are
// stopped all at once, so the id is not needed here.
void SdlSound::onPlayEffect(unsigned /*id*/, const std::string& file, bool loop, float /*pitch*/,
                            float pan, float gain) {
    if (!wake()) return;
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    // Volume and panning belong to a channel, so they are set on the free one before it starts.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;  // every channel busy: this one is dropped
    float g = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto side = [](float v) { return static_cast<Uint8>(std::lround(255 * std::min(1.0f, v))); };
    Mix_SetPanning(channel, side(1 - p), side(1 + p));
    Mix_PlayChannel(channel, c, loop ? -1 : 0);
}

void SdlSound::onStopAllEffects() {
    if (open_ && !resting_) Mix_HaltChannel(-1);
}

}  // namespace engine::sdl
