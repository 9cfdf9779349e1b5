// A quick player inside the benchmark process: reads each order from the bubble's pictures the
// way the screen shows them, builds the cone at the first machine place (cone, lower cream
// from its handle, upper cream from its tub when the bubble shows one), drags it to the
// customer and taps the coins on the counter. Only touches reach the game.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameSession.h"

namespace bench {

class ConePlayer {
  public:
    struct Order {
        int slot, lower, upper;  // upper 0: the bubble shows none
        double seenAt;
    };

    explicit ConePlayer(GameSession& session) : s_(session) {}

    // Plays the running serving day until its end-of-day alert shows or `maxSeconds` pass.
    // True when the alert shows.
    bool playDay(double maxSeconds);
    // Waits for the named button to show and stand still, then taps it (as the alert's Next or
    // the menu's Play). False when it never does.
    bool tapWhenStill(const std::string& name);

    // The orders on the screen, oldest first.
    std::vector<Order> orders();
    // Builds a cone of these creams at place 1 (upper 0: none). True when it stands there.
    bool build(int lower, int upper);
    // Drags the cone at place 1 to the customer of the order; true when it was handed over.
    bool serve(const Order& o);
    // Taps every coin waiting on the counter.
    void collectCoins();
    // A drag over points, as a finger makes it: down, a move on the spot, moves, up.
    void drag(std::initializer_list<engine::Vec2> points, int movesPerLeg = 3);

    int serves() const { return serves_; }
    int coinsTapped() const { return coinsTapped_; }

  private:
    const engine::Node* shown(const std::string& name);
    std::optional<engine::Vec2> where(const std::string& name);
    // The cream number of a layer picture ("ice-cream_1_2-ipad.png" is 2), 0 when hidden.
    int layerCream(const std::string& name, const char* prefix);

    GameSession& s_;
    std::map<int, double> firstSeen_;
    std::map<int, std::string> seenLook_;
    int serves_ = 0;
    int coinsTapped_ = 0;
};

}  // namespace bench
