/*
 * Plays the game through random touches, with each choice drawn from the shared Dice, so the order
 * of the draws is part of what a seed means. gesture() picks one action by the temperament's
 * weights, and that action finds its points in the running scene or by node name and sends them to
 * the ScriptedGame as down, move and up. Serving reads the customers' orders from the scene and
 * then makes the same touches as a player. When an action finds nothing to aim at, it falls back
 * to a random point, so a missing node does not end the session.
 */
#include "Monkey.h"

#include <cmath>

#include "engine/core/Menu.h"
#include "game/candy/Screen2.h"
#include "game/serving/Screen1Pre.h"
#include "tests/game/candy/CandyTestSupport.h"
#include "tests/game/serving/ServingTestSupport.h"

using namespace engine;

namespace stress {

namespace {

constexpr int kFramesPerSecond = 60;

// Walks the tree depth first, parents before children. The scene itself has no parent and is left
// out, and a node with an empty box is left out while its children are still visited.
void collect(ScriptedGame& game, Node& n, std::vector<Node*>& out) {
    Rect r = n.boundingBox();
    if (r.size.width > 0 && r.size.height > 0 && n.parent()) out.push_back(&n);
    for (const auto& c : n.children()) collect(game, *c, out);
}

}  // namespace

// Rounds to the nearest whole frame: 0.2 seconds is 12 frames.
void Monkey::seconds(double s) {
    game_.waitFrames(static_cast<std::int64_t>(std::llround(s * kFramesPerSecond)));
}

// Built afresh on each call, because the node pointers hold only for the scene as it stands now;
// what leaves here is points, not pointers.
std::vector<Monkey::Target> Monkey::targets() {
    std::vector<Target> out;
    Scene* scene = game_.eng().director().runningScene();
    if (!scene) return out;
    std::vector<Node*> nodes;
    collect(game_, *scene, nodes);
    out.reserve(nodes.size());
    for (Node* n : nodes) {
        bool button = dynamic_cast<ImageButton*>(n) != nullptr;
        // With buttonsAsTargets off, buttons drop out of the list altogether, so buttonTap() finds
        // none and taps somewhere() instead.
        if (button && !temper_.buttonsAsTargets) continue;
        out.push_back({game_.centreOf(*n), button});
    }
    return out;
}

Vec2 Monkey::anywhere() {
    Size w = game_.eng().director().winSize();
    // A few touches land just off the screen's edges.
    float margin = dice_.percent(5) ? 40.0f : 0.0f;
    return {dice_.real(-margin, w.width + margin), dice_.real(-margin, w.height + margin)};
}

Vec2 Monkey::somewhere() {
    if (dice_.percent(35)) return anywhere();
    std::vector<Target> t = targets();
    if (t.empty()) return anywhere();
    return jitter(t[dice_.below(static_cast<int>(t.size()))].point, 12);
}

Vec2 Monkey::jitter(Vec2 p, float most) {
    return {p.x + dice_.real(-most, most), p.y + dice_.real(-most, most)};
}

// A name that is not in the scene gives a random point, so callers can chain named steps without
// checking each node.
Vec2 Monkey::named(const std::string& name) {
    Node* n = game_.node(name);
    return n ? jitter(game_.centreOf(*n), 4) : anywhere();
}

void Monkey::tap(Vec2 p) {
    game_.down(p);
    game_.up(p);
}

void Monkey::stroke(Vec2 p) {
    game_.down(p);
    game_.move(p);
    game_.up(p);
}

// Needs at least one point. Each leg is cut into equal steps, and the last lands on the leg's end:
// with 4 moves per leg they fall at 1/4, 1/2, 3/4 and 1.
void Monkey::path(const std::vector<Vec2>& points, int movesPerLeg) {
    game_.down(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        Vec2 a = points[i - 1], b = points[i];
        for (int m = 1; m <= movesPerLeg; ++m)
            game_.move(a + (b - a) * (static_cast<float>(m) / static_cast<float>(movesPerLeg)));
    }
    game_.up(points.back());
}

void Monkey::liftFinger() {
    if (fingerDown_) game_.up(fingerAt_);
    fingerDown_ = false;
}

Temperament Temperament::draw(Dice& dice) {
    Temperament t;
    // Rolls 0 to 2 give the clumsy player, 3 and 4 the calm one, 5 and 6 the button-happy one, and
    // 7 to 9 keep the default weights. The weights are relative and need not add up to 100: the
    // calm set adds up to 116, so it serves 30 times in 116.
    int kind = dice.below(10);
    if (kind < 3) {
        // A player with clumsy fingers: mostly serving, so whole days are won.
        t = {{3, 5, 0, 4, 2, 3, 6, 1, 1, 60, 15}, false};
    } else if (kind < 5) {
        // Calm: no buttons on purpose, more serving and waiting.
        t.weights[kButton] = 0;
        t.weights[kServe] = 30;
        t.weights[kIdle] = 18;
        t.buttonsAsTargets = false;
    } else if (kind < 7) {
        // Button-happy.
        t.weights[kButton] = 25;
    }
    return t;
}

void Monkey::gesture() {
    int total = 0;
    for (int w : temper_.weights) total += w;
    // Walks the weights, taking each from the roll until the rest fits. With the default weights a
    // roll of 20 passes kTapAnywhere (14), leaves 6, and stops at kTapSomewhere (18). The roll
    // stays below the total, so g stays inside the array, and a weight of 0 is passed over.
    int roll = dice_.below(total);
    int g = 0;
    while (roll >= temper_.weights[g]) roll -= temper_.weights[g++];
    switch (g) {
        case Temperament::kTapAnywhere:
            tap(anywhere());
            break;
        case Temperament::kTapSomewhere:
            tap(somewhere());
            break;
        case Temperament::kButton:
            buttonTap();
            break;
        case Temperament::kLongDrag:
            longDrag();
            break;
        case Temperament::kHeldTouch:
            heldTouch();
            break;
        case Temperament::kBurst:
            burst();
            break;
        case Temperament::kIdle:
            idle();
            break;
        case Temperament::kStrayPhase:
            strayPhase();
            break;
        case Temperament::kBackground:
            backgroundTrip();
            break;
        case Temperament::kServe:
            serve();
            break;
        default:
            collectCoin();
            break;
    }
    if (dice_.percent(60)) game_.waitFrames(dice_.below(20));
}

void Monkey::buttonTap() {
    std::vector<Target> t = targets();
    std::vector<Vec2> buttons;
    for (const Target& x : t)
        if (x.button) buttons.push_back(x.point);
    if (buttons.empty()) return tap(somewhere());
    Vec2 p = jitter(buttons[dice_.below(static_cast<int>(buttons.size()))], 6);
    // Some presses slide off the button before they lift.
    if (dice_.percent(20)) {
        game_.down(p);
        // The move and the release get separate offsets of up to 80 each way, so the finger can
        // also lift back on the button.
        game_.move(jitter(p, 80));
        game_.up(jitter(p, 80));
    } else {
        tap(p);
    }
}

void Monkey::longDrag() {
    std::vector<Vec2> points{somewhere()};
    for (int legs = dice_.between(1, 5); legs > 0; --legs) points.push_back(somewhere());
    path(points, dice_.between(1, 30));
}

void Monkey::heldTouch() {
    Vec2 p = somewhere();
    game_.down(p);
    // The finger's state is recorded before time passes, and fingerAt_ follows every move, so a
    // lift happens where the finger last was.
    fingerDown_ = true;
    fingerAt_ = p;
    // Held across a moment of the day: the intro, touch coming on, an order, the day's end.
    seconds(dice_.real(0.2f, 12.0f));
    for (int moves = dice_.below(12); moves > 0; --moves) {
        fingerAt_ = dice_.percent(50) ? somewhere() : jitter(fingerAt_, 30);
        game_.move(fingerAt_);
        if (dice_.percent(15)) seconds(dice_.real(0.1f, 4.0f));
    }
    game_.up(fingerAt_);
    fingerDown_ = false;
}

void Monkey::burst() {
    Vec2 p = somewhere();
    // Touches follow each other with no wait asked for in between, and most stay around the same
    // point, since p is drawn anew only 30% of the time.
    for (int n = dice_.between(5, 40); n > 0; --n) {
        if (dice_.percent(30)) p = somewhere();
        if (dice_.percent(70))
            tap(jitter(p, 10));
        else
            path({p, jitter(p, 60)}, dice_.between(1, 3));
    }
}

void Monkey::idle() {
    // Mostly short; now and then long enough for customers to leave or the day to end.
    int kind = dice_.below(10);
    if (kind < 6)
        game_.waitFrames(dice_.between(1, 60));
    else if (kind < 9)
        seconds(dice_.real(1, 8));
    else
        seconds(dice_.real(8, 40));
}

void Monkey::strayPhase() {
    Vec2 p = somewhere();
    switch (dice_.below(3)) {
        case 0:  // a move with no finger down
            game_.move(p);
            break;
        case 1:  // a release with no finger down
            game_.up(p);
            break;
        default:  // a second press before the first lifts
            game_.down(p);
            game_.down(somewhere());
            game_.up(p);
            break;
    }
}

void Monkey::backgroundTrip() {
    game_.background();
    seconds(dice_.real(0, 5));
    game_.foreground();
}

void Monkey::collectCoin() {
    // Checks for the coin first, because named() would fall back to a point anywhere, while
    // somewhere() favours the pictures on screen.
    if (game_.node("servedCoin"))
        tap(named("servedCoin"));
    else
        tap(somewhere());
}

// Picks one waiting customer at random and makes what that customer ordered. Outside a serving
// scene it is a plain tap, and with nobody waiting it answers the alert if one is up.
void Monkey::serve() {
    auto* s = dynamic_cast<ServingScene*>(game_.layer());
    if (!s) return tap(somewhere());
    std::vector<int> waiting;
    for (int k = 1; k <= kSlotCount; ++k)
        if (ServingTestAccess::slot(*s, k).orderActive) waiting.push_back(k);
    if (waiting.empty()) {
        // At the day's end a player picks one of the alert's buttons.
        if (game_.node("alertMenu")) {
            // 70% go on to the next day, 20% go home and 10% take the free coin button.
            int pick = dice_.below(10);
            return tap(named(pick < 7   ? "alertNextButton"
                             : pick < 9 ? "alertHomeButton"
                                        : "alertFreeCoinButton"));
        }
        return tap(somewhere());
    }
    int k = waiting[dice_.below(static_cast<int>(waiting.size()))];
    // The cast gives null in the other serving scenes, which leaves them with cones only.
    auto* candy = dynamic_cast<Screen2*>(s);
    if (candy && CandyTestAccess::stickOrder(*candy, k).orderKind == kStickOrder)
        serveStick(k);
    else
        serveCone(k);
    // Gives the sale time to leave a coin before reaching for it.
    seconds(dice_.real(0.5f, 2.5f));
    collectCoin();
}

void Monkey::serveCone(int k) {
    auto* s = dynamic_cast<ServingScene*>(game_.layer());
    if (!s) return;
    const SlotState& order = ServingTestAccess::slot(*s, k);
    // Mostly the order as asked, sometimes a wrong cream.
    int lower = dice_.percent(85) ? order.orderLower : dice_.between(1, 3);
    // The random pick can also hit the right cream, so an order between 1 and 3 is met about 90%
    // of the time: 85% plus a third of 15%.
    int upper = dice_.percent(85) ? order.orderUpper : dice_.between(1, 3);
    bool upperCreams = !dynamic_cast<Screen1Pre*>(s);
    tap(named("coneHotspot"));
    // The tap may have changed the scene, so the layer is fetched again; the order was copied into
    // plain numbers before it.
    s = dynamic_cast<ServingScene*>(game_.layer());
    if (!s) return;
    int p = ServingTestAccess::lastPlacedPlace(*s);
    // Without a valid last place the serve goes on at a random one, which makes a clumsy serve
    // rather than none.
    if (p < 1 || p > kPlaceCount) p = dice_.between(1, kPlaceCount);
    // The first stroke picks a hotspot by cream number, the second by place, whose numbers start
    // after kPlaceCount.
    stroke(named("machineHotspot" + std::to_string(lower)));
    stroke(named("machineHotspot" + std::to_string(kPlaceCount + p)));
    if (upperCreams) {
        stroke(named("creamTub" + std::to_string(upper)));
        stroke(named("lowerLayer" + std::to_string(p)));
    }
    path({named("container" + std::to_string(p)), named("customerBody" + std::to_string(k))},
         dice_.between(3, 12));
}

void Monkey::serveStick(int k) {
    tap(named("stickHotspot"));
    auto* s = dynamic_cast<Screen2*>(game_.layer());
    if (!s) return;
    // Places count from 1, so 0 means none found yet; the loop ends at the first shown stick with
    // no colour.
    int place = 0;
    for (int p = 1; p <= kStickPlaceCount && !place; ++p) {
        const StickPlaceState& sp = CandyTestAccess::stickPlace(*s, p);
        if (sp.shown && sp.stickColour == 0) place = p;
    }
    if (!place) place = dice_.between(1, kStickPlaceCount);
    int colour = dice_.percent(85) ? CandyTestAccess::stickOrder(*s, k).orderStick
                                   : dice_.between(1, kChocolateKinds);
    path({named("chocolateHotspot" + std::to_string(colour)),
          named("stickPlaceHotspot" + std::to_string(place))},
         dice_.between(1, 4));
    // The stick is carried from the place it was dipped at, so both drags must use the same place.
    path({named("stick" + std::to_string(place)), named("customerBody" + std::to_string(k))},
         dice_.between(3, 12));
}

}  // namespace stress
