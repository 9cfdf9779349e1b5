// The browser backend: the game's window is the page's visible area in CSS pixels at launch (its
// points), drawn by WebGL into a canvas the page fits to the visible area at device pixels, Web
// Audio sound, the in-page message dialog, and the host's banner strip and cards as overlays.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Backend.h"
#include "engine/web/WebMessageBox.h"
#include "engine/web/WebRenderer.h"
#include "engine/web/WebSound.h"

namespace engine::web {

class WebBackend : public Backend {
  public:
    // Reads the visible area and the pixel ratio once, and fits the canvas to them.
    WebBackend();

    Size windowSize() const override { return window_; }
    // The picture set the page fetched (js/loader.js chooses it, once: 2 once a design pixel
    // covers more than 1.25 device pixels, else 1).
    int contentScale() const override { return contentScale_; }
    // The page has the pictures of the other set now (js/loader.js draws the title from the 1x
    // set first on a dense screen): 1 or 2.
    void setContentScale(int scale) { contentScale_ = scale > 1 ? 2 : 1; }
    // Titles the page.
    std::unique_ptr<View> createView(const std::string& title) override;
    SoundEngine& sound() override { return sound_; }
    MessageBoxService& messageBox() override { return messages_; }
    // The time of day at launch, moving on with the game's frames.
    LocalClock clock() override { return virtualClock(start_); }
    TimeOfDay startTime() const { return start_; }
    void present(const DrawList& list) override { renderer_.draw(list); }
    // An unchanged frame is not drawn while the canvas still shows the last one.
    void presentChange(const DrawList& list, const FrameChange& change) override {
        if (change.changed || renderer_.needsFrame()) renderer_.draw(list);
    }

    // The host's overlays: a labelled strip along the bottom edge, a card in the centre that
    // closes after `seconds` or when tapped.
    void showBanner(bool shown);
    void showCard(const std::string& text, double seconds);
    // A short notice along the top edge that does not stop the game; a tap closes it.
    void showNotice(const std::string& text);
    // Opens the page's promotion link 1 or 2 in a new tab; false when the page sets none.
    bool openMoreGames(int which);

  private:
    Size window_;
    TimeOfDay start_ = LocalClock().now();
    int contentScale_ = 1;
    WebSound sound_;
    WebMessageBox messages_;
    WebRenderer renderer_;
};

}  // namespace engine::web
