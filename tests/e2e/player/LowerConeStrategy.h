// Plays one of the first three days, where orders are by the lower cream alone: reads each
// order's lower cream from the bubble, fills the cone at the first machine place from that
// handle, drags it to the customer and taps the coins on the counter.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ConeStrategy.h"
#include "RewardLedger.h"
#include "RunnerClient.h"
#include "SceneView.h"

namespace player {

class LowerConeStrategy {
  public:
    LowerConeStrategy(RunnerClient& runner, RewardLedger& ledger)
        : runner_(runner), ledger_(ledger) {}
    // Plays until the end-of-day alert shows or `maxSeconds` of play have passed.
    DayOutcome play(double maxSeconds);

  private:
    struct Order {
        int slot, lower;
        double seenAt;
    };
    std::vector<Order> readOrders(const SceneView& v);
    void collectCoins(const SceneView& v);
    bool build(int lower);
    bool serve(const Order& o);
    void drag(std::initializer_list<std::pair<float, float>> points, int movesPerLeg = 3);
    std::pair<float, float> centre(const SceneView& v, const std::string& name);

    RunnerClient& runner_;
    RewardLedger& ledger_;
    std::map<int, double> firstSeen_;  // slot -> when its current order was first seen
    std::map<int, std::string> seenLook_;
    DayOutcome outcome_;
};

}  // namespace player
