// The rules that must hold after every frame, whatever the player does: scene changes only
// along the navigation graph, the drag code within its values, the served count, stored coins
// and score never falling, at most one customer per slot, and a meter on every active order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ScriptedGame.h"

namespace stress {

class InvariantChecker {
  public:
    // The first broken rule after this frame (its trace, then the running scene's state), or
    // "" when every rule holds.
    std::string afterFrame(ScriptedGame& game, const std::vector<TraceEvent>& trace);

    // Scene changes seen, "From -> To" with counts.
    const std::map<std::string, std::uint64_t>& changes() const { return changes_; }

  private:
    std::string sceneLine(ScriptedGame& game, const TraceEvent& e);
    std::string servingState(ScriptedGame& game);
    std::string storedTotals(ScriptedGame& game);

    std::string running_ = "launch";
    std::string incoming_;  // a scene sliding in, until its "scene" line
    std::map<std::string, std::uint64_t> changes_;
    const void* servingLayer_ = nullptr;
    int lastServed_ = 0;
    bool totalsSeen_ = false;
    std::int32_t lastCoins_ = 0, lastScore_ = 0;
};

}  // namespace stress
