// Plays a serving day with a strategy: looks at the scene, collects the coins, takes the
// oldest order first, prepares its item touch by touch, hands it over, and plays on until the
// end-of-day alert. It plays through the runner (the end-to-end player) and in this process
// (the benchmarks) alike.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Order.h"
#include "RewardLedger.h"
#include "SceneView.h"
#include "Strategy.h"
#include "Table.h"

namespace player {

struct DayOutcome {
    bool alertShown = false;
    std::string alertPanel;  // its picture
    int serves = 0;
    int stickServes = 0;  // of the serves, those of a stick
};

class DayPlayer {
  public:
    DayPlayer(Table& table, RewardLedger& ledger, const Strategy& strategy)
        : table_(table), ledger_(ledger), strategy_(strategy) {}

    // Plays until the end-of-day alert shows or `maxSeconds` of play have passed.
    DayOutcome play(double maxSeconds);
    const DayOutcome& outcome() const { return outcome_; }

    // The steps of a round, for those that play a day their own way.
    // The waiting orders, the one seen first at the front.
    std::vector<Order> readOrders(const SceneView& view);
    std::vector<Order> orders() { return readOrders(table_.look()); }
    // Touches towards the order's item until it is ready; false when it is not ready after a
    // few touches.
    bool prepare(const Order& order);
    // Drags the prepared item to the order's customer; true when the customer took it.
    bool handOver(const Order& order);

  private:
    struct Sighting {
        std::string look;
        double time = 0;
    };

    Table& table_;
    RewardLedger& ledger_;
    const Strategy& strategy_;
    std::map<int, Sighting> sightings_;  // slot -> its current order's pictures, first seen when
    DayOutcome outcome_;
};

}  // namespace player
