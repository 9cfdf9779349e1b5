// The headless backend: no window, no sound device. Frames advance exactly 1/60 s of virtual
// time, sounds and messages are only traced, and the local clock starts at a given time of day
// and moves with virtual time. Tests and the runner drive it.
#pragma once

#include "engine/core/Backend.h"

namespace engine {

class HeadlessBackend : public Backend {
  public:
    // `scale`: pixels per point (1 or 2) the frames would be drawn at; screenshots use it.
    explicit HeadlessBackend(Size window, TimeOfDay start = {12, 0, 0}, int scale = 1)
        : window_(window), start_(start), scale_(scale) {}

    Size windowSize() const override { return window_; }
    int contentScale() const override { return scale_; }
    std::unique_ptr<View> createView(const std::string& title) override;
    SoundEngine& sound() override { return sound_; }
    MessageBoxService& messageBox() override { return messages_; }
    LocalClock clock() override;
    // Nothing is shown, so frames skip the draw list.
    bool drawsFrames() const override { return false; }

  private:
    Size window_;
    TimeOfDay start_;
    int scale_;
    SoundEngine sound_;
    MessageBoxService messages_;
};

// Steps a host frame by frame at exactly 60 frames per second.
class FrameDriver {
  public:
    explicit FrameDriver(Host& host) : host_(host) {}
    void frames(std::int64_t n);
    // Advances whole frames until `s` seconds have passed since this driver's first frame
    // counted from now (rounded to the nearest frame).
    void seconds(double s);
    std::int64_t frameCount() const { return frame_; }

  private:
    Host& host_;
    std::int64_t frame_ = 0;
};

}  // namespace engine
