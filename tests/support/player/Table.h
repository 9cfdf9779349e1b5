// What a player plays with: the screen as it is now, a finger, the passing of time and the
// sounds the game made. The runner behind its pipes and the game in this process both offer
// it, so one player plays either.
#pragma once

#include <optional>
#include <string>

#include "SceneView.h"

namespace player {

class Table {
  public:
    virtual ~Table() = default;

    // The running scene's nodes, as the runner's dump lists them. A view is good until the
    // next touch or wait.
    virtual SceneView look() = 0;
    // One touch phase at the next frame; then that frame passes.
    virtual void down(Point at) = 0;
    virtual void move(Point at) = 0;
    virtual void up(Point at) = 0;
    // Down, one frame, up, one frame.
    virtual void tap(Point at) = 0;
    // Whole frames nearest to `seconds`.
    virtual void wait(double seconds) = 0;
    // Virtual seconds since launch.
    virtual double now() const = 0;
    // When the game last traced this line ("effect", "Earn Coin.mp3"), if it has.
    virtual std::optional<double> lastTraced(const std::string& kind,
                                             const std::string& text) const = 0;
};

}  // namespace player
