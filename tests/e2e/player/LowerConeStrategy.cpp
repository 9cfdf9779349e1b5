// The first days' player: one cone at machine place 1, filled with the oldest waiting order's
// lower cream and handed to that customer; coins are tapped as soon as they lie still.
#include "LowerConeStrategy.h"

#include <algorithm>
#include <stdexcept>

#include "Navigator.h"

namespace player {

namespace {
constexpr double kBetweenActions = 3.0 / 60;  // a few frames, as a quick hand needs
constexpr double kServeLock = 2.0 + 2.0 / 60;
constexpr float kCoinSpotMaxY = 160;  // coins lying on the counter, not flying to the HUD
// Every attempt starts with a look and makes at most one gesture. From an empty place the first
// taps for a cone, the second drags the cream and the third confirms it, which leaves one spare.
constexpr int kBuildAttempts = 4;
}  // namespace

// Throws when the node is absent, so callers can use the result without a test.
std::pair<float, float> LowerConeStrategy::centre(const SceneView& v, const std::string& name) {
    const SeenNode* n = v.find(name);
    if (!n) throw std::runtime_error("nothing named " + name + " on the screen");
    return {n->x, n->y};
}

// Presses and moves once on the first point, then walks each leg in even steps; with six moves, a
// leg of 120 units advances 20 at a time. The list must not be empty.
void LowerConeStrategy::drag(std::initializer_list<std::pair<float, float>> pts, int movesPerLeg) {
    auto at = [](float x, float y) { return std::to_string(x) + " " + std::to_string(y); };
    std::pair<float, float> prev = *pts.begin();
    runner_.down(prev.first, prev.second);
    runner_.move(prev.first, prev.second);
    for (auto it = pts.begin() + 1; it != pts.end(); ++it) {
        for (int m = 1; m <= movesPerLeg; ++m) {
            float f = static_cast<float>(m) / static_cast<float>(movesPerLeg);
            runner_.send("move " + at(prev.first + (it->first - prev.first) * f,
                                      prev.second + (it->second - prev.second) * f));
        }
        prev = *it;
    }
    runner_.up(prev.first, prev.second);
}

// Returns the waiting orders oldest first. A slot counts only while its bubble, a visible
// lower-cream picture and its customer are all present.
std::vector<LowerConeStrategy::Order> LowerConeStrategy::readOrders(const SceneView& v) {
    std::vector<Order> orders;
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k);
        const SeenNode* bubble = v.find("orderBubble" + n);
        const SeenNode* lower = v.find("orderLowerPic" + n);
        if (!bubble || !lower || !lower->visible || !v.find("customerBody" + n)) {
            firstSeen_.erase(k);
            continue;
        }
        auto l = pictureNumber(lower->what, "ice-cream_1_");
        // An unreadable picture skips the slot for this turn but keeps its first-seen time.
        if (!l) continue;
        // A new order in the slot comes with a new bubble; keep when it was first seen.
        std::string look = bubble->what + lower->what;
        // The time is reset only when the slot was forgotten or its pictures changed, so an order
        // keeps its place in the queue from turn to turn.
        if (!firstSeen_.count(k) || seenLook_[k] != look) firstSeen_[k] = runner_.now();
        seenLook_[k] = look;
        orders.push_back({k, *l, firstSeen_[k]});
    }
    std::sort(orders.begin(), orders.end(),
              [](const Order& a, const Order& b) { return a.seenAt < b.seenAt; });
    return orders;
}

void LowerConeStrategy::collectCoins(const SceneView& v) {
    for (const SeenNode* coin : v.all("servedCoin")) {
        if (!coin->visible || coin->y > kCoinSpotMaxY) continue;
        runner_.tap(coin->x, coin->y);
        for (auto it = runner_.trace().rbegin(); it != runner_.trace().rend(); ++it) {
            // A tap takes two frames, so looking back three covers its own sound. The pause after
            // each tap puts the previous coin's sound outside the next tap's window.
            if (it->time < runner_.now() - 3.0 / 60) break;
            if (it->kind == "effect" && it->text == "Earn Coin.mp3") {
                ledger_.collected(it->time);
                break;
            }
        }
        runner_.wait(kBetweenActions);
    }
}

// Returns true only from a look that shows the wanted cream. If the last attempt ends in a drag
// the result is false, and the next turn's build can find the cone ready.
bool LowerConeStrategy::build(int lower) {
    for (int attempt = 0; attempt < kBuildAttempts; ++attempt) {
        SceneView v = look(runner_);
        if (!v.shows("container1")) {
            auto [x, y] = centre(v, "coneHotspot");
            runner_.tap(x, y);
            runner_.wait(kBetweenActions);
            continue;
        }
        const SeenNode* layer = v.find("lowerLayer1");
        if (layer && layer->visible && pictureNumber(layer->what, "ice-cream_1_") == lower)
            return true;
        drag({centre(v, "machineHotspot" + std::to_string(lower)), centre(v, "machineHotspot4")});
        runner_.wait(kBetweenActions);
    }
    return false;
}

bool LowerConeStrategy::serve(const Order& o) {
    SceneView v = look(runner_);
    std::string body = "customerBody" + std::to_string(o.slot);
    // The customer may have left while the cone was being filled, so the slot is checked in a
    // fresh view before dragging.
    if (!v.find(body)) return false;
    drag({centre(v, "container1"), centre(v, body)}, 6);
    SceneView after = look(runner_);
    const SeenNode* cone = after.find("container1");
    const SeenNode* home = v.find("container1");
    // The start position comes from the view before the drag, where the cone is known to exist
    // because finding its centre would have thrown otherwise.
    bool handedOver = cone && cone->visible && (cone->x != home->x || cone->y != home->y);
    if (handedOver) {
        ++outcome_.serves;
        // Dropping the time makes the slot's next order start at the back of the queue even if it
        // looks the same.
        firstSeen_.erase(o.slot);
        runner_.wait(kServeLock);
    }
    return handedOver;
}

// Time is checked only between turns, so a build or serve under way can run past the limit. On a
// timeout the outcome comes back without an alert; serves add up in a member, so a second call
// goes on from the earlier count.
DayOutcome LowerConeStrategy::play(double maxSeconds) {
    double until = runner_.now() + maxSeconds;
    while (runner_.now() < until) {
        SceneView v = look(runner_);
        if (const SeenNode* panel = v.find("alertPanel")) {
            outcome_.alertShown = true;
            outcome_.alertPanel = panel->what;
            return outcome_;
        }
        collectCoins(v);
        std::vector<Order> orders = readOrders(v);
        if (orders.empty() || !v.find("container1")) {
            runner_.wait(0.1);
            continue;
        }
        const Order& o = orders.front();
        if (build(o.lower)) serve(o);
        runner_.wait(kBetweenActions);
    }
    return outcome_;
}

}  // namespace player
