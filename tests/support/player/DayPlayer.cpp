// The shared play loop: every round looks at the scene, collects the coins, reads the bubbles
// and serves the oldest order; a hand-over shows as the item staying with the customer.
#include "DayPlayer.h"

#include <algorithm>

#include "CoinCollector.h"
#include "Gestures.h"
#include "Pace.h"

namespace player {

namespace {
constexpr int kSlots = 4;
constexpr int kPrepareTouches = 4;  // then the loop looks round again before going on
constexpr int kHandOverMovesPerLeg = 6;
constexpr double kIdleLookSeconds = 0.1;
}  // namespace

std::vector<Order> DayPlayer::readOrders(const SceneView& view) {
    std::vector<Order> orders;
    for (int k = 1; k <= kSlots; ++k) {
        std::string n = std::to_string(k);
        const SeenNode* bubble = view.find("orderBubble" + n);
        if (!bubble || !view.find("customerBody" + n)) {
            sightings_.erase(k);
            continue;
        }
        Order order;
        order.slot = k;
        order.look = bubble->what;
        if (!strategy_.readOrder(view, order)) continue;
        // A new order in the slot comes with a new bubble; keep when it was first seen.
        auto [seen, fresh] = sightings_.try_emplace(k, Sighting{order.look, table_.now()});
        if (!fresh && seen->second.look != order.look) seen->second = {order.look, table_.now()};
        order.seenAt = seen->second.time;
        orders.push_back(order);
    }
    std::sort(orders.begin(), orders.end(),
              [](const Order& a, const Order& b) { return a.seenAt < b.seenAt; });
    return orders;
}

bool DayPlayer::prepare(const Order& order) {
    for (int touch = 0; touch < kPrepareTouches; ++touch) {
        if (!strategy_.touchTowards(table_, table_.look(), order)) return true;
        table_.wait(kBetweenActionsSeconds);
    }
    return false;
}

bool DayPlayer::handOver(const Order& order) {
    SceneView before = table_.look();
    std::string body = "customerBody" + std::to_string(order.slot);
    if (!before.find(body)) return false;
    const char* item = itemNode(order.item);
    Point home = before.centre(item);
    drag(table_, {home, before.centre(body)}, kHandOverMovesPerLeg);
    // A taken item stays with the customer until the serve completes; others come back.
    SceneView after = table_.look();
    const SeenNode* now = after.find(item);
    bool taken = now && now->visible && (now->x != home.x || now->y != home.y);
    if (taken) {
        ++outcome_.serves;
        if (order.item == Item::Stick) ++outcome_.stickServes;
        sightings_.erase(order.slot);
        table_.wait(kServeLockSeconds);
    }
    return taken;
}

DayOutcome DayPlayer::play(double maxSeconds) {
    double until = table_.now() + maxSeconds;
    while (table_.now() < until) {
        SceneView view = table_.look();
        if (const SeenNode* panel = view.find("alertPanel")) {
            outcome_.alertShown = true;
            outcome_.alertPanel = panel->what;
            return outcome_;
        }
        if (collectCoins(table_, view, ledger_) > 0) view = table_.look();
        std::vector<Order> orders = readOrders(view);
        if (orders.empty() || !view.find("container1")) {
            table_.wait(kIdleLookSeconds);
            continue;
        }
        const Order& order = orders.front();
        if (prepare(order)) handOver(order);
        table_.wait(kBetweenActionsSeconds);
    }
    return outcome_;
}

}  // namespace player
