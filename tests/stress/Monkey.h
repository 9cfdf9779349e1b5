// Random touch streams at random moments: taps anywhere, on pictures and on buttons, long
// drags through several pictures, touches held across a phase of the day, bursts, idle
// stretches, stray phases, trips to the background, and now and then a serve made the way a
// player makes it (read from the scene), so days are won as well as lost.
#pragma once

#include <string>
#include <vector>

#include "Dice.h"
#include "ScriptedGame.h"

namespace stress {

// How a session's monkey behaves, drawn once per session: a calm one rarely presses a button
// and serves more, so it stays in its scene for whole days; a wild one leaves and comes back.
struct Temperament {
    enum Gesture {
        kTapAnywhere,
        kTapSomewhere,
        kButton,
        kLongDrag,
        kHeldTouch,
        kBurst,
        kIdle,
        kStrayPhase,
        kBackground,
        kServe,
        kCoin,
        kGestures
    };
    int weights[kGestures] = {14, 18, 8, 15, 5, 7, 12, 2, 1, 12, 6};
    bool buttonsAsTargets = true;

    static Temperament draw(Dice& dice);
};

class Monkey {
  public:
    Monkey(ScriptedGame& game, Dice& dice)
        : game_(game), dice_(dice), temper_(Temperament::draw(dice)) {}
    // One gesture, then a short random pause.
    void gesture();
    // Lifts a finger still down (at the end of a session).
    void liftFinger();

  private:
    struct Target {
        engine::Vec2 point;
        bool button = false;
    };
    std::vector<Target> targets();
    engine::Vec2 anywhere();
    engine::Vec2 somewhere();
    engine::Vec2 jitter(engine::Vec2 p, float most);
    engine::Vec2 named(const std::string& name);

    void tap(engine::Vec2 p);
    // Down, a move on the spot and up: how a finger picks up or drops at one place.
    void stroke(engine::Vec2 p);
    void path(const std::vector<engine::Vec2>& points, int movesPerLeg);
    void seconds(double s);

    void buttonTap();
    void longDrag();
    void heldTouch();
    void burst();
    void idle();
    void strayPhase();
    void backgroundTrip();
    void serve();
    void serveCone(int slot);
    void serveStick(int slot);
    void collectCoin();

    ScriptedGame& game_;
    Dice& dice_;
    Temperament temper_;
    bool fingerDown_ = false;
    engine::Vec2 fingerAt_;
};

}  // namespace stress
