// The desktop backend: an SDL window with an accelerated, vsynced renderer (software when there
// is none), high-density aware, drawing coordinates in the game's points. It supplies SDL2_mixer
// sound, the in-game message dialog and the host's banner and card overlays.
//
// The window opens at the game's size in points and can be resized or made full screen (F11,
// Alt+Enter). The game keeps its size in points: the whole view is scaled to the window,
// keeping its aspect ratio with black bars (never stretched), and touches map back through the
// bars. Once a design pixel covers more than 1.25 of the window's pixels (a high-density display,
// or a window grown by more than a quarter), the 2x pictures are used and text is rasterised at
// the drawn density.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Backend.h"
#include "engine/sdl/SdlDesktop.h"

namespace engine::sdl {

class SdlBackend : public Backend {
  public:
    // Opens the window; throws std::runtime_error saying why when it cannot.
    explicit SdlBackend(const DesktopOptions& opts);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Size windowSize() const override { return window_; }
    // The picture set the drawn view wants: 2 once a design pixel covers more than 1.25 pixels.
    int contentScale() const override;
    // Titles the window (the game passes "My Game").
    std::unique_ptr<View> createView(const std::string& title) override;
    SoundEngine& sound() override;
    MessageBoxService& messageBox() override;
    // The time of day at launch, moving on with the game's frames.
    LocalClock clock() override { return virtualClock(start_); }
    // Draws the list, then the overlays, and shows the frame.
    void present(const DrawList& list) override;
    // The same, unless neither the list nor the overlays changed and the window still shows
    // the last frame: then nothing is drawn or presented. On the software renderer a frame that
    // changed in a few places redraws and shows just those; a capture, an exposed or resized
    // window or a change of the overlays draws it whole.
    void presentChange(const DrawList& list, const FrameChange& change) override;
    // While frames go straight into the window's pixels: pictures moved or resized by less
    // than a pixel there are unchanged.
    const PixelGrid* pixelGrid() const override;

    // The host's overlays: a labelled strip along the bottom edge, a card in the centre that
    // closes after `seconds` or when tapped.
    void showBanner(bool shown);
    void showCard(const std::string& text, double seconds);

    // The message dialog's OK takes touches near it too.
    void setTouchAssist(bool on);

    // Full screen on the desktop's display, or back to the window it was.
    void toggleFullscreen();
    bool isFullscreen() const;
    // The window's SDL id (tests resize it).
    std::uint32_t windowId() const;
    // Output pixels per point of the drawn view (the letterboxed area).
    float pixelScale() const;

    // --- the frame loop's side ---
    // Handles pending window and input events: touches to the director (or the overlay), the
    // pause when the window loses the focus or is minimised (it comes back paused, waiting for
    // Continue), Escape, P, Space and Enter for the pause and the message dialog, the
    // full-screen keys, and resizes
    // (which rescale the view and may switch the picture set). False once the window was
    // closed.
    bool pollEvents(Host& host);
    // Real time for the overlays' clocks.
    void advance(double seconds);
    // Whether a frame was shown since the last call.
    bool takePresented();
    // How many frames the overlays stay as they are by themselves (a card closes on its own
    // time), Engine::kStillForever when nothing of theirs is timed.
    std::int64_t stillFrames() const;
    // Nothing to draw for a while: the sound device may rest once quiet. Returns how long the
    // loop may wait before asking again (none: as long as it likes).
    std::optional<Ticks> settle(Ticks now);
    // Whether showing a frame waits for the display (else the loop paces itself).
    bool hasVsync() const;
    // The next frame shown is also saved as a PNG at `path`.
    void captureNextFrame(std::string path);
    // After a capture: whether it was written, with the reason when not.
    bool captureDone() const { return captureDone_; }
    const std::string& captureError() const { return captureError_; }

  private:
    struct Parts;
    void capture();
    void drawFrame(const DrawList& list);
    // Redraws and shows only the changed rectangles, where what the window shows stays between
    // frames (the software renderer drawing into it); false when the whole frame is to be drawn.
    bool drawAreas(const DrawList& list, const FrameChange& change);
    void setBackground(Host& host, bool background);
    bool key(Host& host, int sym);
    // The view laid out again for the window's size and density.
    void resized(Host& host);
    // A full-screen request the window system did not carry out is taken back.
    void checkFullscreen(Host& host);

    Size window_;
    TimeOfDay start_;
    std::unique_ptr<Parts> parts_;
    bool presented_ = false;
    bool background_ = false;
    std::string capturePath_;
    bool captureDone_ = false;
    std::string captureError_;
};

}  // namespace engine::sdl
