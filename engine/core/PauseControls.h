// The player's pause, drawn by the host over whatever scene runs: a button in the view's
// bottom-right corner and, while the game is paused, a card over the still frame with a
// Continue button. Neither is part of a scene (the runner's dump never shows them); the game
// names their pictures and font (Application::pauseArt).
#pragma once

#include <memory>
#include <string>

#include "engine/base/DrawList.h"
#include "engine/base/Geometry.h"

namespace engine {

class Node;

struct PauseArt {
    std::string button;          // the corner button, drawn at its size in points
    std::string veil;            // stretched over the still game, faded
    std::string panel;           // the card, centred
    std::string continueButton;  // on the card
};

class PauseControls {
  public:
    PauseControls(const PauseArt& art, Size view);
    ~PauseControls();

    // In drawing coordinates (origin bottom-left), the pictures' boxes.
    Rect buttonBox() const { return buttonBox_; }
    Rect continueBox() const { return continueBox_; }
    // Appends the corner button, or the card when paused, to a frame's list.
    void draw(DrawList& out, bool paused);

  private:
    std::unique_ptr<Node> button_, card_;
    Rect buttonBox_, continueBox_;
};

}  // namespace engine
