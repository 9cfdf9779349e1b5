// Plays a first-machine day like a quick player: reads each order from the bubble's pictures,
// builds the cone at the first machine place (cone, lower cream from its handle, upper cream
// from its tub), checks it, drags it to the customer, and taps the coins on the counter.
#pragma once

#include <map>
#include <optional>

#include "RewardLedger.h"
#include "RunnerClient.h"
#include "SceneView.h"

namespace player {

struct DayOutcome {
    bool alertShown = false;
    std::string alertPanel;  // its picture
    int serves = 0;
};

class ConeStrategy {
  public:
    ConeStrategy(RunnerClient& runner, RewardLedger& ledger) : runner_(runner), ledger_(ledger) {}
    // Plays until the end-of-day alert shows or `maxSeconds` of play have passed.
    DayOutcome play(double maxSeconds);

  private:
    struct Order {
        int slot, lower, upper;
        double seenAt;
    };
    std::vector<Order> readOrders(const SceneView& v);
    void collectCoins(const SceneView& v);
    bool build(const Order& o);
    bool serve(const Order& o);
    // A drag over points, as a finger makes it: down, a move on the spot, moves, up.
    std::vector<std::string> drag(std::initializer_list<std::pair<float, float>> points,
                                  int movesPerLeg = 3);
    std::pair<float, float> centre(const SceneView& v, const std::string& name);

    RunnerClient& runner_;
    RewardLedger& ledger_;
    std::map<int, double> firstSeen_;  // slot -> when its current order was first seen
    std::map<int, std::string> seenBubble_;
    DayOutcome outcome_;
};

}  // namespace player
