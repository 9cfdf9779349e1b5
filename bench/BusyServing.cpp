/*
 * Brings a booted game to one crowded moment and then feeds it a drag, move by move, for as long
 * as that moment is measured. The set-up plays two serves, waits for four open orders, builds a
 * spare cone and only then starts the short animations, ending with a finger down on the cone. It
 * must succeed before any move is queued, and one move belongs to each following frame. The busy
 * check reads the scene's own state through the accessor below, not the pictures.
 */
#include "BusyServing.h"

#include <cmath>
#include <numbers>

#include "ConeStrategy.h"
#include "engine/core/Sprite.h"
#include "game/serving/ServingScene.h"
#include "game/shell/SceneManager.h"

using namespace engine;

// The serving scene's friend accessor, as its tests use it: here to replay the intro and to
// check the moment.
struct ServingTestAccess {
    static void replayIntro(ServingScene& s, int day) { s.buildIntro(day); }
    static int dragCode(ServingScene& s) { return s.day().state().dragCode; }
    static bool orderActive(ServingScene& s, int k) { return s.day().slot(k).orderActive; }
    // A coin counts as flying while it has a running action; one lying on the counter without
    // actions is left out.
    static int flyingCoins(ServingScene& s) {
        int n = 0;
        for (Node* coin : coinsOf(s))
            if (coin->runningActionCount() > 0) ++n;
        return n;
    }
    // Both pictures must exist and still be animating, so the answer turns false as soon as either
    // of them finishes.
    static bool introRunning(ServingScene& s) {
        const ServingPictures& p = s.pics_;
        return p.introVeil && p.introSign && p.introVeil->runningActionCount() > 0 &&
               p.introSign->runningActionCount() > 0;
    }
    static std::vector<Node*> coinsOf(ServingScene& s) {
        std::vector<Node*> out;
        for (Node* child : s.children())
            if (child->name() == "servedCoin") out.push_back(child);
        return out;
    }
};

namespace bench {

namespace {
constexpr int kDay = 15;
constexpr int kServesFirst = 2;
constexpr double kIntroLeadSeconds = 1.5;  // the intro's first animations wait this long
constexpr Vec2 kCircleCentre{600, 430};    // the drag circles here, clear of the dustbin
constexpr float kCircleRadius = 60;
constexpr int kApproachMoves = 20;
constexpr int kCircleMoves = 60;

// Null when the current layer is not a serving scene, so callers check the result before using it.
ServingScene* servingScene(harness::GameHarness& s) {
    return dynamic_cast<ServingScene*>(s.layer());
}
}  // namespace

// Members are built in the header's order: the table needs the session, and the player needs the
// table and the ledger. A 2048x1536 window gives a scale of 2 on both axes, which puts the drag
// circle's centre at (1200, 860).
BusyServing::BusyServing(const harness::GameSetup& setup)
    : session_(setup),
      player_(table_, ledger_, player::kConeStrategy),
      scale_{setup.window.width / 1024, setup.window.height / 768} {}

bool BusyServing::setUp() {
    session_.store().setBool("IsFirstTime", true);
    session_.store().setInt("M1_DayNumber", kDay);
    session_.boot();
    SceneManager::OnScreen1();
    session_.frames(1);
    ServingScene* scene = servingScene(session_);
    // The comma expression stores the message and then returns false; the later failures use the
    // same form.
    if (!scene || session_.sceneName() != "Screen1") return error_ = "Screen1 did not open", false;
    const double setUp = session_.now();

    // Serve the first two customers; their coins wait on the counter.
    while (player_.outcome().serves < kServesFirst && session_.now() - setUp < 30) {
        auto orders = player_.orders();
        if (orders.empty() || !session_.node("container1")) {
            session_.frames(1);
            continue;
        }
        // A cone that could not be prepared is never handed over. Stepping a frame after a failure
        // keeps the clock moving, so the 30 s limit can end the loop.
        if (!player_.prepare(orders.front()) || !player_.handOver(orders.front()))
            session_.frames(1);
    }
    if (player_.outcome().serves < kServesFirst) return error_ = "the first serves failed", false;

    // Wait for all four places to order.
    auto allOrdering = [&] {
        // The day's state and the bubble on the screen must both agree, for all four places in the
        // same frame.
        for (int k = 1; k <= 4; ++k)
            if (!ServingTestAccess::orderActive(*scene, k) ||
                !session_.node(numberedKey("orderBubble", k)))
                return false;
        return true;
    };
    while (!allOrdering() && session_.now() - setUp < 40) session_.frames(1);
    if (!allOrdering()) return error_ = "the four orders never stood together", false;

    // A full cone nobody ordered: touching it starts a discard drag.
    auto orders = player_.orders();
    int lower = 0, upper = 0;
    // Takes the first of the nine cream pairs that no order asks for; four orders cannot cover
    // nine pairs. With (1,1) and (1,2) ordered it picks lower 1, upper 3.
    for (int l = 1; l <= 3 && !lower; ++l)
        for (int u = 1; u <= 3 && !lower; ++u) {
            bool ordered = false;
            for (const auto& o : orders) ordered = ordered || (o.lower == l && o.upper == u);
            if (!ordered) lower = l, upper = u;
        }
    player::Order spare;
    spare.lower = lower;
    spare.upper = upper;
    if (!player_.prepare(spare)) return error_ = "the spare cone was not built", false;

    // Replayed only now because serving, waiting and building take game time, and the animations
    // would be over before the measurement began.
    ServingTestAccess::replayIntro(*scene, kDay);
    session_.seconds(kIntroLeadSeconds);

    // Collect both coins: they fly to the HUD for 1.5 s.
    for (Node* coin : ServingTestAccess::coinsOf(*scene)) session_.tap(session_.at(*coin));
    Node* cone = session_.node("container1");
    if (!cone) return error_ = "no cone at place 1", false;
    Vec2 home = session_.at(*cone);
    // No matching up follows: the finger stays down so that the drag is still in progress when
    // set-up returns.
    session_.down(home);
    session_.move(home);
    move_ = 0;
    std::string why;
    if (!stillBusy(&why)) return error_ = why, false;
    return true;
}

// The path has 20 approach moves and 60 circle moves, together the 80 frames of the window.
void BusyServing::queueNextMove() {
    Node* cone = session_.node("container1");
    const Vec2 centre{kCircleCentre.x * scale_.x, kCircleCentre.y * scale_.y};
    const Vec2 radius{kCircleRadius * scale_.x, kCircleRadius * scale_.y};
    Vec2 home = cone ? session_.at(*cone) : centre;
    Vec2 p;
    if (move_ < kApproachMoves) {
        Vec2 start = centre + Vec2{radius.x, 0};
        // The cone's place is read again on each call, so the step is a share of the distance
        // left: 1/20 at first, then 1/19, and the whole rest on the twentieth move, which lands on
        // the circle's start.
        p = home + (start - home) * (1.0f / static_cast<float>(kApproachMoves - move_));
    } else {
        // Move 20 gives angle 0, the point where the approach ended, so the drag does not jump;
        // each later move turns 6 degrees.
        double a = 2 * std::numbers::pi * (move_ - kApproachMoves) / kCircleMoves;
        p = centre + Vec2{radius.x * static_cast<float>(std::cos(a)),
                          radius.y * static_cast<float>(std::sin(a))};
    }
    ++move_;
    session_.queue(TouchPhase::Moved, p);
}

// Reports the first condition that fails, and leaves the text untouched when all of them hold.
bool BusyServing::stillBusy(std::string* why) {
    ServingScene* scene = servingScene(session_);
    auto fail = [why](const char* w) {
        if (why) *why = w;
        return false;
    };
    if (!scene) return fail("no serving scene");
    for (int k = 1; k <= 4; ++k)
        if (!ServingTestAccess::orderActive(*scene, k)) return fail("an order is missing");
    if (ServingTestAccess::flyingCoins(*scene) < 2) return fail("the coins are not flying");
    if (ServingTestAccess::dragCode(*scene) != 4) return fail("no discard drag in progress");
    if (!ServingTestAccess::introRunning(*scene)) return fail("the intro is not running");
    return true;
}

}  // namespace bench
