/*
 * Plays by looking up named nodes, reading which picture each one shows and answering with
 * touches. Each pass of the day loop taps coins, reads the orders, builds the oldest one at place
 * 1 and drags it over. Between passes only the time and look of each place's order are kept, and
 * they decide which order is oldest. Success is judged from what the scene shows after a touch,
 * not assumed from the touch itself.
 */
#include "ConePlayer.h"

#include <algorithm>

#include "engine/core/Sprite.h"

using namespace engine;

namespace bench {

namespace {
constexpr int kBetweenActionsFrames = 3;  // a quick hand
constexpr int kServeLockFrames = 122;     // the serve lock (2 s) and two frames more
constexpr int kIdleFrames = 6;
constexpr float kCoinSpotMaxY = 160;  // coins lying on the counter, not flying to the HUD

// Reads the digits right after the prefix and stops at the first other character.
// "ice-cream_2_3-ipad.png" gives 3 with the prefix "ice-cream_2_" and 0 with "ice-cream_1_"; 0
// means no cream to the callers.
int pictureNumber(const std::string& file, const char* prefix) {
    std::string p(prefix);
    if (file.rfind(p, 0) != 0) return 0;
    int n = 0;
    for (std::size_t i = p.size(); i < file.size() && file[i] >= '0' && file[i] <= '9'; ++i)
        n = n * 10 + (file[i] - '0');
    return n;
}

// Returns a reference, so the empty case needs a static string that outlives the call. A null node
// or a sprite without a texture ends there too.
const std::string& pictureOf(const Node* n) {
    static const std::string none;
    const auto* sprite = dynamic_cast<const Sprite*>(n);
    return sprite && sprite->texture() ? sprite->file() : none;
}
}  // namespace

const Node* ConePlayer::shown(const std::string& name) {
    const Node* n = s_.node(name);
    return n && n->isVisible() ? n : nullptr;
}

// Unlike shown(), this also finds hidden nodes.
std::optional<Vec2> ConePlayer::where(const std::string& name) {
    const Node* n = s_.node(name);
    if (!n) return std::nullopt;
    return s_.at(*n);
}

int ConePlayer::layerCream(const std::string& name, const char* prefix) {
    const Node* n = shown(name);
    return n ? pictureNumber(pictureOf(n), prefix) : 0;
}

// Needs at least one point. With three moves per leg the finger goes to 1/3, 2/3 and then exactly
// onto the next point, from where the following leg starts.
void ConePlayer::drag(std::initializer_list<Vec2> points, int movesPerLeg) {
    Vec2 prev = *points.begin();
    s_.down(prev);
    s_.move(prev);
    for (auto it = points.begin() + 1; it != points.end(); ++it) {
        for (int m = 1; m <= movesPerLeg; ++m)
            s_.move(prev +
                    (*it - prev) * (static_cast<float>(m) / static_cast<float>(movesPerLeg)));
        prev = *it;
    }
    s_.up(prev);
}

std::vector<ConePlayer::Order> ConePlayer::orders() {
    std::vector<Order> out;
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k);
        const Node* bubble = s_.node("orderBubble" + n);
        const Node* lower = s_.node("orderLowerPic" + n);
        const Node* upper = s_.node("orderUpperPic" + n);
        if (!bubble || !lower || !s_.node("customerBody" + n)) {
            // Forgetting the time here lets the next customer at this place start with a fresh
            // one.
            firstSeen_.erase(k);
            continue;
        }
        int l = pictureNumber(pictureOf(lower), "ice-cream_1_");
        int u = upper && upper->isVisible() ? pictureNumber(pictureOf(upper), "ice-cream_2_") : 0;
        if (l == 0) continue;
        // A new order shows a new bubble; keep the time it was first seen.
        std::string look = pictureOf(bubble) + pictureOf(lower) + (upper ? pictureOf(upper) : "");
        // Changed pictures at the same place mean another order, so its waiting time starts again.
        if (!firstSeen_.count(k) || seenLook_[k] != look) firstSeen_[k] = s_.now();
        seenLook_[k] = look;
        out.push_back({k, l, u, firstSeen_[k]});
    }
    std::sort(out.begin(), out.end(),
              [](const Order& a, const Order& b) { return a.seenAt < b.seenAt; });
    return out;
}

void ConePlayer::collectCoins() {
    // Positions are gathered first because the taps and frames below can change the list of
    // children being walked.
    std::vector<Vec2> spots;
    if (Scene* scene = s_.eng().director().runningScene())
        for (const auto& child : scene->children().front()->children())
            if (child->name() == "servedCoin" && child->isVisible()) {
                Vec2 p = s_.at(*child);
                if (p.y <= kCoinSpotMaxY) spots.push_back(p);
            }
    for (Vec2 p : spots) {
        s_.tap(p);
        ++coinsTapped_;
        s_.frames(kBetweenActionsFrames);
    }
}

// Each attempt does only what is still missing, so a drag that did not take is repeated without a
// new cone. A missing node, or a cone that does not appear after the tap, ends the build at once.
bool ConePlayer::build(int lower, int upper) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!shown("container1")) {
            auto hotspot = where("coneHotspot");
            if (!hotspot) return false;
            s_.tap(*hotspot);
            s_.frames(kBetweenActionsFrames);
            if (!shown("container1")) return false;
        }
        if (layerCream("lowerLayer1", "ice-cream_1_") != lower) {
            auto handle = where("machineHotspot" + std::to_string(lower));
            auto fill = where("machineHotspot4");
            if (!handle || !fill) return false;
            drag({*handle, *fill});
            s_.frames(kBetweenActionsFrames);
        }
        // The upper cream is dragged onto the lower layer, so it waits until the right lower cream
        // is seen there.
        bool lowerOk = layerCream("lowerLayer1", "ice-cream_1_") == lower;
        if (lowerOk && upper != 0 && layerCream("upperLayer1", "ice-cream_2_") != upper) {
            auto tub = where("creamTub" + std::to_string(upper));
            auto layer = where("lowerLayer1");
            if (!tub || !layer) return false;
            drag({*tub, *layer});
            s_.frames(kBetweenActionsFrames);
        }
        if (layerCream("lowerLayer1", "ice-cream_1_") == lower &&
            (upper == 0 || layerCream("upperLayer1", "ice-cream_2_") == upper))
            return true;
    }
    return false;
}

// A cone back at its exact starting point counts as refused; one that is visible anywhere else
// counts as handed over.
bool ConePlayer::serve(const Order& o) {
    auto body = where("customerBody" + std::to_string(o.slot));
    auto home = where("container1");
    if (!body || !home) return false;
    drag({*home, *body}, 6);
    auto after = where("container1");
    bool handedOver = shown("container1") && after && (after->x != home->x || after->y != home->y);
    if (handedOver) {
        ++serves_;
        // Otherwise a next order with the same pictures at this place would inherit the old time.
        firstSeen_.erase(o.slot);
        s_.frames(kServeLockFrames);
    }
    return handedOver;
}

bool ConePlayer::playDay(double maxSeconds) {
    double until = s_.now() + maxSeconds;
    while (s_.now() < until) {
        if (s_.node("alertPanel")) return true;
        // Coins come first because tapping them runs frames; the orders read afterwards are
        // current.
        collectCoins();
        std::vector<Order> waiting = orders();
        if (waiting.empty() || !s_.node("container1")) {
            s_.frames(kIdleFrames);
            continue;
        }
        const Order& o = waiting.front();
        // A failed build or serve is not retried here: the next pass reads the orders again and
        // may choose another.
        if (build(o.lower, o.upper)) serve(o);
        // Runs even after a failure, so game time advances and the loop reaches its limit.
        s_.frames(kBetweenActionsFrames);
    }
    // The last pass may have brought up the alert just as time ran out.
    return s_.node("alertPanel") != nullptr;
}

// Looks up to 40 times, 15 frames apart, and taps when two sightings in a row match exactly. A
// button seen at x 300, 340 and 340 with the same y is tapped on the third look.
bool ConePlayer::tapWhenStill(const std::string& name) {
    std::optional<Vec2> last;
    for (int tries = 0; tries < 40; ++tries) {
        const Node* b = shown(name);
        if (b) {
            Vec2 p = s_.at(*b);
            if (last && last->x == p.x && last->y == p.y) {
                s_.tap(p);
                return true;
            }
            last = p;
        }
        s_.frames(15);
    }
    return false;
}

}  // namespace bench
