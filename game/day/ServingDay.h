// One serving day as plain rules: the day table and limits, customer slots and their orders,
// patience and departures, the machine places and what each holds, pick-up, fill, serve and
// discard, the candy sticks, coins and score, the served count, the day clock, passing and
// losing the day. No engine in sight: a scene gives it commands (a touch began, moved or
// ended, a coin was tapped, a timer it asked for fired) and shows the events it answers with.
// Places, slots and kinds are numbered from 1, as the scenes' names are.
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/Ticks.h"
#include "game/day/CoinRewards.h"
#include "game/day/DayRules.h"

// The timers a day asks its scene for; the scene runs them under these names (with the slot
// number for the first two) and fires them back.
enum class DayTimer {
    OnCharacter,        // a customer walks into the slot
    OnChar_Item,        // the slot's customer orders
    changeBar1,         // the patience tick of all slots
    update_sche,        // the frequent check: meters, departures, the end of a passed day
    Update_Timer,       // the day clock
    enableInteraction,  // touch back on after a serve
    setRePosition,      // a serve is complete: the item goes back, the slot is refilled
    OnAlert,            // the end-of-day alert (the scene's own)
};

// The timer's scheduler key, without the slot number.
constexpr const char* timerName(DayTimer t) {
    switch (t) {
        case DayTimer::OnCharacter:
            return "OnCharacter";
        case DayTimer::OnChar_Item:
            return "OnChar_Item";
        case DayTimer::changeBar1:
            return "changeBar1";
        case DayTimer::update_sche:
            return "update_sche";
        case DayTimer::Update_Timer:
            return "Update_Timer";
        case DayTimer::enableInteraction:
            return "enableInteraction";
        case DayTimer::setRePosition:
            return "setRePosition";
        case DayTimer::OnAlert:
            return "OnAlert";
    }
    return "";
}

// Order kinds of a slot's latest order; 0 before its first.
inline constexpr int kConeOrder = 1;
inline constexpr int kStickOrder = 2;

// dragCode: what the current touch picked up when it began. Cones at place p: 1..3 for a serve
// drag, 4..6 (3 + p) for a discard drag; sticks at place p: 6 + p wanted, 9 + p unwanted.
inline constexpr int kWantedStickBase = 6;
inline constexpr int kUnwantedStickBase = 9;

struct SlotState {
    int orderLower = 1, orderUpper = 1;  // 0 after a time-out
    int patience = 0;
    bool orderActive = false;
    bool returnPending = false;
    int orderKind = 0;   // kConeOrder or kStickOrder where sticks are sold
    int orderStick = 1;  // the chocolate colour a stick order asks for
};

struct PlaceState {
    bool hasCone = false;                // an (empty or filled) cone stands or is dragged here
    int placeLower = 0, placeUpper = 0;  // 0 = none
    bool lowerShown = false;             // its lower cream is in, from the fill until the cone goes
};

struct StickPlaceState {
    bool shown = false;
    int stickColour = 0;  // 0 = plain
};

struct DayState {
    int target = 0;
    int servedCount = 0;
    int timeLeft = 0;
    int dayScore = 0;
    int dayCoins = 0;
    int lastCollectTime = 0;  // seconds since midnight
    int dragCode = 0;
    bool dropConsumed = false;
    int servedSlot = 0;
    int lastPlacedPlace = 0;
    int bubbleVariant = 0;
    int coinsWaiting = 0;  // served coins not yet tapped
    bool machineOpen = false;
    bool over = false;  // passed or lost; nobody leaves or comes any more
    std::array<int, kSlotCount - 1> chainStarted{};
    std::array<int, kCreamKinds> lowerCreamHeld{}, upperCreamHeld{};
    std::array<int, kChocolateKinds> chocolateHeld{};
    std::array<SlotState, kSlotCount> slots{};
    std::array<PlaceState, kPlaceCount> places{};
    std::array<StickPlaceState, kStickPlaceCount> sticks{};
};

struct DayEvent {
    enum class Kind {
        Schedule,         // timer (slot) once, `after` from now
        Repeat,           // timer every `after`
        Unschedule,       // timer
        StopAllTimers,    // every timer of the scene
        TouchEnabled,     // on
        CustomerArrives,  // slot
        OrderShown,       // slot: its order is drawn (state), the bubble's look in value
        MeterStarted,     // slot: the meter is full
        MeterChanged,     // slot, percent
        CustomerLeft,     // slot: timed out; customer, order and meter go at once
        SlotCleared,      // slot: 2 s after its serve; what is left of it goes
        ConeOut,          // place: an empty cone stands there
        LowerFilled,      // place, value = cream
        LowerChecked,     // after cream 2's step: value = place 2's lower cream
        UpperFilled,      // place, value = cream
        ConeRaised,       // place: drawn over the counter while dragged
        ConeFollows,      // place: at the finger
        ConeHandedOver,   // place, slot 4: put beside the customer
        CoinDropped,      // slot: a served coin slides to the slot's coin spot
        InfoSign,         // on
        Discarded,        // place: stars where the cone is
        ConeBack,         // place: back at its place
        ConeCleared,      // place: hidden, empty, back at its place
        CoinCollected,    // value = gap in seconds, reward; state has the new totals
        ClockShown,       // value = seconds left
        ClockWarning,     // one of the last seconds
        DayPassed,
        DayLost,
        StickOut,        // place
        StickPicked,     // place, value = dragCode
        StickCoated,     // place, value = colour
        StickRaised,     // place
        StickFollows,    // place
        StickDiscarded,  // place: stars where the stick is
        StickBack,       // place
        StickCleared,    // place: hidden, plain, back at its place
    };
    Kind kind;
    DayTimer timer = DayTimer::OnCharacter;
    int slot = 0, place = 0, value = 0;
    engine::Ticks after{};
    float percent = 0;
    bool on = false;
    const CoinReward* reward = nullptr;
};

// The scene's side: it shows each event as it comes, before the day goes on.
class DaySink {
  public:
    virtual void onDayEvent(const DayEvent& e) = 0;

  protected:
    ~DaySink() = default;
};

// Uniform 32-bit random numbers for the orders.
class DayRandom {
  public:
    virtual std::uint32_t next() = 0;

  protected:
    ~DayRandom() = default;
};

// The hit tests a touch needs, asked when a rule needs them: "where the touch began" ones are
// about the point of the touch's start, the others about the finger's point now.
class DayHits {
  public:
    virtual bool coneHotspot() const = 0;     // began
    virtual bool container(int p) const = 0;  // began
    virtual bool handle(int k) const = 0;     // a lower cream's handle
    virtual bool fillPoint(int p) const = 0;
    virtual bool tub(int k) const = 0;         // an upper cream's tub
    virtual bool lowerLayer(int p) const = 0;  // a cone's lower cream
    virtual bool coneOverCustomer(int p, int k) const = 0;
    virtual bool coneOverDustbin(int p) const = 0;
    virtual bool stickHotspot() const { return false; }        // began
    virtual bool stick(int /*p*/) const { return false; }      // began
    virtual bool chocolate(int /*k*/) const { return false; }  // began
    virtual bool stickPlace(int /*p*/) const { return false; }
    virtual bool stickOverCustomer(int /*p*/, int /*k*/) const { return false; }
    virtual bool stickOverDustbin(int /*p*/) const { return false; }

  protected:
    ~DayHits() = default;
};

class ServingDay {
  public:
    ServingDay(const DayRules& rules, DaySink& sink, DayRandom& random);

    // Set-up: the day's limits from the table (none for a day outside it), the day's coins
    // and score at 0, the coin gap counted from now.
    void start(int dayNumber, int secondsOfDay);
    // The opening: cones and sticks can be put out from now on.
    void openMachine();

    // A customer walks into slot k (at the opening, or when its timer fires).
    void arrive(int k);
    // A timer this day asked for has fired.
    void fire(DayTimer timer, int slot);

    void touchBegan(const DayHits& hits);
    void touchMoved(const DayHits& hits);
    void touchEnded();
    // A served coin under a touch: counts the serve and pays by the gap since the last one.
    void collectCoin(int secondsOfDay);
    // The alert's free coins join the day's coins.
    void grantFreeCoins(int coins) { s_.dayCoins += coins; }
    // The day clock ticks every second from now.
    void startClock();

    const DayRules& rules() const { return rules_; }
    const DayState& state() const { return s_; }
    // For setting up a situation in a test.
    DayState& state() { return s_; }
    SlotState& slot(int k) { return s_.slots[k - 1]; }
    const SlotState& slot(int k) const { return s_.slots[k - 1]; }
    PlaceState& place(int p) { return s_.places[p - 1]; }
    const PlaceState& place(int p) const { return s_.places[p - 1]; }
    StickPlaceState& stick(int p) { return s_.sticks[p - 1]; }
    const StickPlaceState& stick(int p) const { return s_.sticks[p - 1]; }

    // The rules' questions, as the scenes and tests ask them too.
    // The cone at place p matches slot k's order (activity not looked at).
    bool coneMatches(int p, int k) const;
    // The cone at place p holds everything a cone can hold here.
    bool coneComplete(int p) const;
    // Stick p's colour is asked by some slot's latest order, active or not.
    bool stickWanted(int p) const;
    // Slot k's active stick order asks for stick p's colour.
    bool stickServes(int p, int k) const;

  private:
    void order(int k);
    void patienceTick();
    void frequentCheck();
    void clockTick();
    void serveComplete();
    void depart(int k);
    void clearServedSlot(int k);
    void passDay();
    void loseDay();
    void lowerCreamSteps(const DayHits& hits);
    void upperCreamSteps(const DayHits& hits);
    void serveDrag(int p, const DayHits& hits);
    void discardDrag(int p, const DayHits& hits);
    void coatSticks(const DayHits& hits);
    void wantedStickDrag(int p, const DayHits& hits);
    void unwantedStickDrag(int p, const DayHits& hits);
    void serve(int k);
    int randomKind();

    void emit(DayEvent::Kind kind, int slot = 0, int place = 0, int value = 0);
    void schedule(DayTimer t, int slot, double seconds);
    void repeat(DayTimer t, double seconds);
    void unschedule(DayTimer t);
    void touch(bool on);
    void infoSign(bool on);

    const DayRules& rules_;
    DaySink& sink_;
    DayRandom& random_;
    DayState s_;
};
