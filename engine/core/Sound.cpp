/*
 * Public calls trace themselves, update the music state and then call a hook for the backend. The
 * state is set before the hook runs, so a hook that asks whether music is playing gets the new
 * answer.
 */
#include "engine/core/Sound.h"

#include "engine/base/Trace.h"

namespace engine {

void SoundEngine::playBackgroundMusic(const std::string& file, bool loop) {
    trace("music", "play " + file);
    musicFile_ = file;
    musicLoaded_ = true;
    musicPlaying_ = true;
    onPlayMusic(file, loop);
}

void SoundEngine::pauseBackgroundMusic() {
    trace("music", "pause");
    musicPlaying_ = false;
    onPauseMusic();
}

void SoundEngine::resumeBackgroundMusic() {
    trace("music", "resume");
    // Before any music has been played, a resume is traced but changes nothing and reaches no
    // hook.
    if (!musicLoaded_) return;
    musicPlaying_ = true;
    onResumeMusic();
}

unsigned SoundEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    trace("effect", file);
    // Ids count up from 1; the caller and the hook get the same one.
    unsigned id = nextEffect_++;
    onPlayEffect(id, file, loop, pitch, pan, gain);
    return id;
}

void SoundEngine::stopAllEffects() {
    trace("effects-stop", "");
    onStopAllEffects();
}

}  // namespace engine
