// The candy machine's player: the oldest waiting order first, a cone built at machine place 1
// or stick 1 put out and dipped, handed to that customer; coins tapped once they lie still.
#include "CandyStrategy.h"

#include <algorithm>
#include <stdexcept>

#include "Navigator.h"

namespace player {

namespace {
// At 60 frames a second this is 0.05 s.
constexpr double kBetweenActions = 3.0 / 60;  // a few frames, as a quick hand needs
// Two seconds plus two frames, waited after a taken item before the screen is read again.
constexpr double kServeLock = 2.0 + 2.0 / 60;
constexpr float kCoinSpotMaxY = 160;  // coins lying on the counter, not flying to the HUD
// One pass makes at most one gesture, and success is only seen on the pass after it. A cone from
// nothing needs three gestures and a confirming look, which uses all four passes; a stick needs
// two and a look, which leaves one spare.
constexpr int kAttempts = 4;
}  // namespace

// Throws when the node is absent, so a missing hotspot ends the run as a failed check instead of a
// touch at a made-up point.
std::pair<float, float> CandyStrategy::centre(const SceneView& v, const std::string& name) {
    const SeenNode* n = v.find(name);
    if (!n) throw std::runtime_error("nothing named " + name + " on the screen");
    return {n->x, n->y};
}

// Presses at the first point, glides through the others in equal steps and releases at the last.
// With movesPerLeg 4, a leg from x 100 to 200 moves to 125, 150, 175 and 200. The list must hold
// at least one point.
void CandyStrategy::drag(std::initializer_list<std::pair<float, float>> pts, int movesPerLeg) {
    std::pair<float, float> prev = *pts.begin();
    runner_.down(prev.first, prev.second);
    runner_.move(prev.first, prev.second);
    for (auto it = pts.begin() + 1; it != pts.end(); ++it) {
        for (int m = 1; m <= movesPerLeg; ++m) {
            float f = static_cast<float>(m) / static_cast<float>(movesPerLeg);
            runner_.move(prev.first + (it->first - prev.first) * f,
                         prev.second + (it->second - prev.second) * f);
        }
        prev = *it;
    }
    runner_.up(prev.first, prev.second);
}

std::vector<CandyStrategy::Order> CandyStrategy::readOrders(const SceneView& v) {
    std::vector<Order> orders;
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k);
        const SeenNode* bubble = v.find("orderBubble" + n);
        if (!bubble || !v.find("customerBody" + n)) {
            // Forgetting the empty slot lets the next customer there start with a fresh time, even
            // with an identical order.
            firstSeen_.erase(k);
            continue;
        }
        Order o{k, false, 0, 0, 0, 0};
        std::string look = bubble->what;
        if (const SeenNode* stick = v.find("orderStickPic" + n)) {
            auto c = pictureNumber(stick->what, "Cho_Strick_1_");
            // An unreadable picture skips the order for this view only; its first-seen time is
            // kept.
            if (!c) continue;
            o.stick = true;
            o.colour = *c;
            look += stick->what;
        } else {
            const SeenNode* lower = v.find("orderLowerPic" + n);
            const SeenNode* upper = v.find("orderUpperPic" + n);
            if (!lower || !upper) continue;
            auto l = pictureNumber(lower->what, "ice-cream_1_");
            auto u = pictureNumber(upper->what, "ice-cream_2_");
            if (!l || !u) continue;
            o.lower = *l;
            o.upper = *u;
            look += lower->what + upper->what;
        }
        // A new order in the slot comes with a new bubble; keep when it was first seen.
        if (!firstSeen_.count(k) || seenLook_[k] != look) firstSeen_[k] = runner_.now();
        seenLook_[k] = look;
        o.seenAt = firstSeen_[k];
        orders.push_back(o);
    }
    // Orders first seen in the same view have equal times and may come out in either order.
    std::sort(orders.begin(), orders.end(),
              [](const Order& a, const Order& b) { return a.seenAt < b.seenAt; });
    return orders;
}

void CandyStrategy::collectCoins(const SceneView& v) {
    for (const SeenNode* coin : v.all("servedCoin")) {
        if (!coin->visible || coin->y > kCoinSpotMaxY) continue;
        runner_.tap(coin->x, coin->y);
        // Reads the trace from its newest entry back and stops at entries over three frames old,
        // so an earlier coin's sound isn't counted again. The ledger gets the sound's own time,
        // and a tap that made no sound records nothing.
        for (auto it = runner_.trace().rbegin(); it != runner_.trace().rend(); ++it) {
            if (it->time < runner_.now() - 3.0 / 60) break;
            if (it->kind == "effect" && it->text == "Earn Coin.mp3") {
                ledger_.collected(it->time);
                break;
            }
        }
        runner_.wait(kBetweenActions);
    }
}

// Each pass looks afresh and does the first step still missing: cone, lower cream, then upper
// cream. A cone left from an earlier order is therefore reused, and a layer of the wrong cream is
// dragged again. True means a view has shown both layers matching.
bool CandyStrategy::buildCone(const Order& o) {
    auto holds = [](const SeenNode* layer, const char* prefix, int cream) {
        return layer && layer->visible && pictureNumber(layer->what, prefix) == cream;
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        SceneView v = look(runner_);
        if (!v.shows("container1")) {
            auto [x, y] = centre(v, "coneHotspot");
            runner_.tap(x, y);
        } else if (!holds(v.find("lowerLayer1"), "ice-cream_1_", o.lower)) {
            drag({centre(v, "machineHotspot" + std::to_string(o.lower)),
                  centre(v, "machineHotspot4")});
        } else if (!holds(v.find("upperLayer1"), "ice-cream_2_", o.upper)) {
            drag({centre(v, "creamTub" + std::to_string(o.upper)), centre(v, "lowerLayer1")});
        } else {
            return true;
        }
        runner_.wait(kBetweenActions);
    }
    return false;
}

// Works like buildCone, with putting out the stick and dipping it as the two steps.
bool CandyStrategy::coatStick(int colour) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        SceneView v = look(runner_);
        if (!v.shows("stick1")) {
            auto [x, y] = centre(v, "stickHotspot");
            runner_.tap(x, y);
        } else if (pictureNumber(v.find("stick1")->what, "Cho_Strick_1_") != colour) {
            // A stick of another colour is dipped again: it takes the new one.
            drag({centre(v, "chocolateHotspot" + std::to_string(colour)),
                  centre(v, "stickPlaceHotspot1")});
        } else {
            return true;
        }
        runner_.wait(kBetweenActions);
    }
    return false;
}

bool CandyStrategy::handOver(const std::string& item, const Order& o) {
    SceneView v = look(runner_);
    std::string body = "customerBody" + std::to_string(o.slot);
    // The customer may have left during the building; the finished item then stays for a later
    // order.
    if (!v.find(body)) return false;
    const SeenNode* home = v.find(item);
    // centre throws if the item is missing, so home is not null when it is read below. It points
    // into v, which still holds the position from before the drag.
    drag({centre(v, item), centre(v, body)}, 6);
    // A taken item stays with the customer until the serve completes; others come back.
    SceneView after = look(runner_);
    const SeenNode* now = after.find(item);
    bool taken = now && now->visible && (now->x != home->x || now->y != home->y);
    if (taken) {
        ++outcome_.serves;
        // Clears the slot's age so that its next order counts as new even if it looks the same.
        firstSeen_.erase(o.slot);
        runner_.wait(kServeLock);
    }
    return taken;
}

DayOutcome CandyStrategy::play(double maxSeconds) {
    // The limit runs on the runner's clock from this call: for day 16 main passes 7 + 55 + 3 = 65
    // seconds.
    double until = runner_.now() + maxSeconds;
    while (runner_.now() < until) {
        SceneView v = look(runner_);
        // Checked before any touch, so play stops as soon as a view holds the alert. If time runs
        // out first, alertShown is not set here.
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
        // Serves at most one order per pass, then reads the screen again, since customers and
        // coins change meanwhile. The chained conditions try the handover only with a finished
        // item and count a stick only once it was taken.
        const Order& o = orders.front();
        if ((o.stick ? coatStick(o.colour) : buildCone(o)) &&
            handOver(o.stick ? "stick1" : "container1", o) && o.stick)
            ++stickServes_;
        runner_.wait(kBetweenActions);
    }
    return outcome_;
}

}  // namespace player
