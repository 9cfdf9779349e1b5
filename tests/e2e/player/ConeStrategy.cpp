/*
 * Plays in a loop that takes a fresh view of the screen each turn, taps the coins lying low, turns
 * the bubbles into orders sorted by when each was first seen, and works on the oldest. The cone is
 * dragged to the customer only after a build has seen both creams match the order. A view is a
 * snapshot, so a new look follows the gestures whose result matters. First-seen times, each slot's
 * last bubble look and the outcome carry over between turns; everything else is read anew.
 */
#include "ConeStrategy.h"

#include <algorithm>
#include <stdexcept>

#include "Navigator.h"

namespace player {

namespace {
constexpr double kBetweenActions = 3.0 / 60;  // a few frames, as a quick hand needs
// Pause after a hand-over: two seconds and two frames, which the runner client counts as 122
// frames.
constexpr double kServeLock = 2.0 + 2.0 / 60;
constexpr float kCoinSpotMaxY = 160;  // coins lying on the counter, not flying to the HUD
}  // namespace

std::pair<float, float> ConeStrategy::centre(const SceneView& v, const std::string& name) {
    const SeenNode* n = v.find(name);
    if (!n) throw std::runtime_error("nothing named " + name + " on the screen");
    return {n->x, n->y};
}

// Needs at least one point. Each leg is cut into even steps, the last landing exactly on the spot:
// from x 100 to 160 in three moves gives 120, 140, 160. The result holds the runner's answers to
// those steps and the release, not to the press.
std::vector<std::string> ConeStrategy::drag(std::initializer_list<std::pair<float, float>> pts,
                                            int movesPerLeg) {
    std::vector<std::string> out;
    auto add = [&out](std::vector<std::string> l) { out.insert(out.end(), l.begin(), l.end()); };
    auto first = *pts.begin();
    runner_.down(first.first, first.second);
    runner_.move(first.first, first.second);
    std::pair<float, float> prev = first;
    for (auto it = pts.begin() + 1; it != pts.end(); ++it) {
        for (int m = 1; m <= movesPerLeg; ++m) {
            float f = static_cast<float>(m) / static_cast<float>(movesPerLeg);
            add(runner_.send("move " + std::to_string(prev.first + (it->first - prev.first) * f) +
                             " " + std::to_string(prev.second + (it->second - prev.second) * f)));
        }
        prev = *it;
    }
    add(runner_.send("up " + std::to_string(prev.first) + " " + std::to_string(prev.second)));
    return out;
}

std::vector<ConeStrategy::Order> ConeStrategy::readOrders(const SceneView& v) {
    std::vector<Order> orders;
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k);
        const SeenNode* bubble = v.find("orderBubble" + n);
        const SeenNode* lower = v.find("orderLowerPic" + n);
        const SeenNode* upper = v.find("orderUpperPic" + n);
        if (!bubble || !lower || !upper || !v.find("customerBody" + n)) {
            // Forgetting the time here lets a later order with the very same pictures count as
            // new.
            firstSeen_.erase(k);
            continue;
        }
        auto l = pictureNumber(lower->what, "ice-cream_1_");
        auto u = pictureNumber(upper->what, "ice-cream_2_");
        if (!l || !u) continue;
        // A new order in the slot shows a new bubble; keep the time the player first saw it.
        std::string look = bubble->what + lower->what + upper->what;
        // The stored look may outlive its order, so a missing first-seen time alone is enough to
        // start a new one.
        if (!firstSeen_.count(k) || seenBubble_[k] != look) firstSeen_[k] = runner_.now();
        seenBubble_[k] = look;
        orders.push_back({k, *l, *u, firstSeen_[k]});
    }
    std::sort(orders.begin(), orders.end(),
              [](const Order& a, const Order& b) { return a.seenAt < b.seenAt; });
    return orders;
}

void ConeStrategy::collectCoins(const SceneView& v) {
    for (const SeenNode* coin : v.all("servedCoin")) {
        if (!coin->visible || coin->y > kCoinSpotMaxY) continue;
        runner_.tap(coin->x, coin->y);
        for (auto it = runner_.trace().rbegin(); it != runner_.trace().rend(); ++it) {
            // The trace is walked from the newest line back; stopping here keeps an older coin's
            // sound from being booked for this tap.
            if (it->time < runner_.now() - 3.0 / 60) break;
            if (it->kind == "effect" && it->text == "Earn Coin.mp3") {
                ledger_.collected(it->time);
                break;
            }
        }
        runner_.wait(kBetweenActions);
    }
}

// Makes up to four attempts, each mending only what the latest view shows wrong, so a right lower
// cream is kept while the upper is put on.
bool ConeStrategy::build(const Order& o) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        SceneView v = look(runner_);
        if (!v.shows("container1")) {
            auto [x, y] = centre(v, "coneHotspot");
            runner_.tap(x, y);
            runner_.wait(kBetweenActions);
            v = look(runner_);
            if (!v.shows("container1")) return false;
        }
        const SeenNode* lower = v.find("lowerLayer1");
        // A picture without a readable number compares unequal too, so it counts as the wrong
        // cream.
        if (!lower->visible || pictureNumber(lower->what, "ice-cream_1_") != o.lower) {
            drag({centre(v, "machineHotspot" + std::to_string(o.lower)),
                  centre(v, "machineHotspot4")});
            runner_.wait(kBetweenActions);
            v = look(runner_);
            lower = v.find("lowerLayer1");
        }
        const SeenNode* upper = v.find("upperLayer1");
        if (lower->visible && pictureNumber(lower->what, "ice-cream_1_") == o.lower &&
            (!upper->visible || pictureNumber(upper->what, "ice-cream_2_") != o.upper)) {
            drag({centre(v, "creamTub" + std::to_string(o.upper)), {lower->x, lower->y}});
            runner_.wait(kBetweenActions);
            v = look(runner_);
        }
        // The nodes belong to the view they were found in, so they are looked up again after the
        // view is replaced.
        lower = v.find("lowerLayer1");
        upper = v.find("upperLayer1");
        if (lower->visible && upper->visible &&
            pictureNumber(lower->what, "ice-cream_1_") == o.lower &&
            pictureNumber(upper->what, "ice-cream_2_") == o.upper)
            return true;
    }
    return false;
}

bool ConeStrategy::serve(const Order& o) {
    SceneView v = look(runner_);
    std::string body = "customerBody" + std::to_string(o.slot);
    if (!v.find(body)) return false;
    drag({centre(v, "container1"), centre(v, body)}, 6);
    SceneView after = look(runner_);
    const SeenNode* cone = after.find("container1");
    const SeenNode* home = v.find("container1");
    // A cone that is still visible but away from its starting spot was taken; one back at home,
    // hidden or gone does not count.
    bool handedOver = cone && cone->visible && (cone->x != home->x || cone->y != home->y);
    if (handedOver) {
        ++outcome_.serves;
        firstSeen_.erase(o.slot);
        runner_.wait(kServeLock);
    }
    return handedOver;
}

DayOutcome ConeStrategy::play(double maxSeconds) {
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
        // A failed build or hand-over keeps the order's first-seen time, so it is tried again
        // while it stays the oldest.
        if (build(o)) serve(o);
        runner_.wait(kBetweenActions);
    }
    return outcome_;
}

}  // namespace player
