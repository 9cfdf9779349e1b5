// Plays a candy-machine day like a quick player: reads each order from the bubble's pictures
// (a cone with two creams, or a stick in one chocolate), prepares it at the first place (the
// cone at machine place 1, the stick at stick place 1, dipped again when its colour is
// wrong), drags it to the customer and taps the coins on the counter.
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

class CandyStrategy {
  public:
    CandyStrategy(RunnerClient& runner, RewardLedger& ledger) : runner_(runner), ledger_(ledger) {}
    // Plays until the end-of-day alert shows or `maxSeconds` of play have passed.
    DayOutcome play(double maxSeconds);
    // Of the serves, those of a stick.
    int stickServes() const { return stickServes_; }

  private:
    struct Order {
        int slot;
        bool stick;
        int lower, upper;  // a cone order's creams
        int colour;        // a stick order's chocolate
        double seenAt;
    };
    std::vector<Order> readOrders(const SceneView& v);
    void collectCoins(const SceneView& v);
    bool buildCone(const Order& o);
    bool coatStick(int colour);
    // Drags the prepared item to the order's customer; true when the customer took it.
    bool handOver(const std::string& item, const Order& o);
    void drag(std::initializer_list<std::pair<float, float>> points, int movesPerLeg = 3);
    std::pair<float, float> centre(const SceneView& v, const std::string& name);

    RunnerClient& runner_;
    RewardLedger& ledger_;
    std::map<int, double> firstSeen_;  // slot -> when its current order was first seen
    std::map<int, std::string> seenLook_;
    DayOutcome outcome_;
    int stickServes_ = 0;
};

}  // namespace player
