// The sound engine: looping background music (play, pause, resume, is playing; paused counts as
// not playing) and one-shot effects. Every call is traced; a backend adds the actual sound by
// overriding the hooks.
#pragma once

#include <string>

namespace engine {

class SoundEngine {
  public:
    virtual ~SoundEngine() = default;

    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    const std::string& musicFile() const { return musicFile_; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();

  protected:
    virtual void onPlayMusic(const std::string& /*file*/, bool /*loop*/) {}
    virtual void onPauseMusic() {}
    virtual void onResumeMusic() {}
    virtual void onPlayEffect(unsigned /*id*/, const std::string& /*file*/, bool /*loop*/,
                              float /*pitch*/, float /*pan*/, float /*gain*/) {}
    virtual void onStopAllEffects() {}

  private:
    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicLoaded_ = false;
    unsigned nextEffect_ = 1;
};

}  // namespace engine
