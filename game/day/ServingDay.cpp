// The rules of a serving day. Each step keeps the order in which the scene shows it: the events
// of one command come out in the order a player sees and hears them.
#include "game/day/ServingDay.h"

#include <algorithm>

#include "game/day/DayTable.h"

using Kind = DayEvent::Kind;

namespace {

// The same gap between walking in and ordering as after a time-out, for example 4.7 - 2.0 seconds
// in slot 1.
constexpr double kOrderAfterArrivalSeconds = 2.7;
constexpr double kFrequentCheckSeconds = 0.01;
constexpr double kClockSeconds = 1.0;
constexpr double kServeLockSeconds = 2.0;
constexpr double kAlertSeconds = 1.0;
constexpr int kLastSecondsWarning = 10;
constexpr float kDepartPercent = 10.0f;

// The first-arrival chain: slot k's first order brings slot k + 1's first customer.
struct ChainStep {
    // Both delays count from slot k's order, not from each other.
    double arrivalSeconds, orderSeconds;
};
constexpr std::array<ChainStep, kSlotCount - 1> kChain{{{2.0, 4.5}, {2.0, 4.7}, {2.0, 4.7}}};

// The place a dragCode refers to, or 0.
int servePlace(int code) {
    // Codes 1 to 3 drag a cone to a customer, and the code is the place itself.
    return code >= 1 && code <= kPlaceCount ? code : 0;
}
// Codes 4 to 6 drag a cone to the dustbin: code 5 is the cone at place 2.
int discardPlace(int code) {
    return code > kPlaceCount && code <= 2 * kPlaceCount ? code - kPlaceCount : 0;
}
int wantedStick(int code) {
    return code > kWantedStickBase && code <= kWantedStickBase + kStickPlaceCount
               ? code - kWantedStickBase
               : 0;
}
int unwantedStick(int code) {
    return code > kUnwantedStickBase && code <= kUnwantedStickBase + kStickPlaceCount
               ? code - kUnwantedStickBase
               : 0;
}

}  // namespace

ServingDay::ServingDay(const DayRules& rules, DaySink& sink, DayRandom& random)
    : rules_(rules), sink_(sink), random_(random) {}

// Slots and places count from 1, so 0 in either field means that the event concerns none.
void ServingDay::emit(Kind kind, int slot, int place, int value) {
    DayEvent e{kind};
    e.slot = slot;
    e.place = place;
    e.value = value;
    sink_.onDayEvent(e);
}

// The day runs no timers itself. It asks the sink for one, and the elapsed timer comes back in
// through fire() with its slot.
void ServingDay::schedule(DayTimer t, int slot, double seconds) {
    DayEvent e{Kind::Schedule};
    e.timer = t;
    e.slot = slot;
    e.after = engine::seconds(seconds);
    sink_.onDayEvent(e);
}

void ServingDay::repeat(DayTimer t, double seconds) {
    DayEvent e{Kind::Repeat};
    e.timer = t;
    e.after = engine::seconds(seconds);
    sink_.onDayEvent(e);
}

void ServingDay::unschedule(DayTimer t) {
    DayEvent e{Kind::Unschedule};
    e.timer = t;
    sink_.onDayEvent(e);
}

void ServingDay::touch(bool on) {
    DayEvent e{Kind::TouchEnabled};
    e.on = on;
    sink_.onDayEvent(e);
}

void ServingDay::infoSign(bool on) {
    DayEvent e{Kind::InfoSign};
    e.on = on;
    sink_.onDayEvent(e);
}

// Gives 1 to 3, leaving 0 to mean no cream or no coating.
int ServingDay::randomKind() {
    return static_cast<int>(random_.next() % kCreamKinds) + 1;
}

// ------------------------------------------------------------------ the day and its clock

void ServingDay::start(int dayNumber, int secondsOfDay) {
    // Wipes everything from the previous day, including the chain marks, the coins waiting and the
    // drag in progress.
    s_ = DayState{};
    // With an offset of 15, day 16 reads row 1: 55 seconds and 6 customers. A day outside the
    // table leaves both limits at their DayState defaults.
    if (auto limits = dayLimits(dayNumber - rules_.dayTableOffset)) {
        s_.timeLeft = limits->timeLimitSeconds;
        s_.target = limits->target;
    }
    // The first coin has no earlier collection, so its gap is measured from here.
    s_.lastCollectTime = secondsOfDay;
}

void ServingDay::openMachine() {
    // Until this is set, touches on the cone and stick hotspots put nothing out.
    s_.machineOpen = true;
}

void ServingDay::startClock() {
    repeat(DayTimer::Update_Timer, kClockSeconds);
}

void ServingDay::clockTick() {
    s_.timeLeft -= 1;
    // From 1 the clock falls to 0: the repeat stops, 0 is shown, the warning sounds once more and
    // the day is lost. The warning comes on every tick from 10 down.
    if (s_.timeLeft < 1) unschedule(DayTimer::Update_Timer);
    emit(Kind::ClockShown, 0, 0, s_.timeLeft);
    if (s_.timeLeft <= kLastSecondsWarning) emit(Kind::ClockWarning);
    if (s_.timeLeft == 0) loseDay();
}

void ServingDay::passDay() {
    touch(false);
    // All timers stop before OnAlert is scheduled; the other way round, the alert would be stopped
    // with them.
    emit(Kind::StopAllTimers);
    // frequentCheck() goes on through its slots after this returns, and reads this flag to keep
    // customers from leaving.
    s_.over = true;
    emit(Kind::DayPassed);
    schedule(DayTimer::OnAlert, 0, kAlertSeconds);
}

void ServingDay::loseDay() {
    emit(Kind::StopAllTimers);
    s_.over = true;
    touch(false);
    schedule(DayTimer::OnAlert, 0, kAlertSeconds);
    emit(Kind::DayLost);
}

// Entry point for every timer the day asked for. Only the two customer timers use k; the others
// concern the whole day.
void ServingDay::fire(DayTimer timer, int k) {
    switch (timer) {
        case DayTimer::OnCharacter:
            arrive(k);
            break;
        case DayTimer::OnChar_Item:
            order(k);
            break;
        case DayTimer::changeBar1:
            patienceTick();
            break;
        case DayTimer::update_sche:
            frequentCheck();
            break;
        case DayTimer::Update_Timer:
            clockTick();
            break;
        case DayTimer::enableInteraction:
            touch(true);
            break;
        case DayTimer::setRePosition:
            serveComplete();
            break;
        // The day has already been decided when this timer is scheduled, so no rule is left to
        // apply.
        case DayTimer::OnAlert:
            break;
    }
}

// ------------------------------------------------------------------ customers and orders

void ServingDay::arrive(int k) {
    if (k < 1 || k > kSlotCount) return;
    // The return promised by depart() has now happened, so a later serve in this slot may bring in
    // the next customer itself.
    slot(k).returnPending = false;
    emit(Kind::CustomerArrives, k);
}

void ServingDay::order(int k) {
    if (k < 1 || k > kSlotCount) return;
    SlotState& o = slot(k);
    // Random numbers are drawn in a fixed order: kind, bubble, then content. Moving a draw changes
    // every later order for the same random sequence.
    if (rules_.sticks) o.orderKind = 1 + static_cast<int>(random_.next() & 1u);
    s_.bubbleVariant = randomKind();
    if (rules_.sticks && o.orderKind == kStickOrder) {
        o.orderStick = randomKind();
    } else {
        o.orderLower = randomKind();
        // Drawn even when upper creams don't count, so a cone order uses the same number of draws
        // under either rule; coneMatches() then ignores it.
        o.orderUpper = randomKind();
    }
    emit(Kind::OrderShown, k, 0, s_.bubbleVariant);

    // Happens once per slot and day. Slot 1's first order brings slot 2's customer after 2.0
    // seconds and that customer's order after 4.5; the last slot has no successor, which also
    // keeps kChain's index in range.
    if (rules_.firstArrivalChain && k < kSlotCount && s_.chainStarted[k - 1] == 0) {
        s_.chainStarted[k - 1] = 1;
        schedule(DayTimer::OnCharacter, k + 1, kChain[k - 1].arrivalSeconds);
        schedule(DayTimer::OnChar_Item, k + 1, kChain[k - 1].orderSeconds);
    }
    emit(Kind::MeterStarted, k);
    o.patience = rules_.orderPatienceUnits;
    o.orderActive = true;

    // One patience timer and one check timer serve all slots, so each is stopped before it is
    // started again. The newest order therefore sets the pace for everybody: on the first machine
    // an order in slot 2 slows all patience to one unit per 1.5 seconds until another slot orders.
    unschedule(DayTimer::changeBar1);
    unschedule(DayTimer::update_sche);
    repeat(DayTimer::changeBar1, rules_.slots[k - 1].tickSeconds);
    repeat(DayTimer::update_sche, kFrequentCheckSeconds);
}

void ServingDay::patienceTick() {
    for (SlotState& o : s_.slots)
        if (o.orderActive) o.patience -= 1;
}

void ServingDay::frequentCheck() {
    // Customers count towards the target when their coin is collected, not when they are served,
    // and the day passes at the next check after that.
    if (s_.servedCount >= s_.target) passDay();
    for (int k = 1; k <= kSlotCount; ++k) {
        SlotState& o = slot(k);
        if (!o.orderActive) continue;
        const SlotRules& r = rules_.slots[k - 1];
        // The meter holds a float percentage, clamped as a bar holds it.
        float shown = std::clamp(static_cast<float>(r.meterFactor * o.patience), 0.0f, 100.0f);
        DayEvent e{Kind::MeterChanged};
        e.slot = k;
        e.percent = shown;
        sink_.onDayEvent(e);
        // With a factor of 4.0, 25 units show 100 %. At 3 units the meter shows 12 % and the
        // customer stays; at 2 units it shows 8 % and the customer leaves.
        bool out = r.departAtThreshold ? shown <= kDepartPercent : shown < kDepartPercent;
        // Once the day is over nobody leaves or comes any more; the meters only freeze.
        if (out && !s_.over) depart(k);
    }
}

void ServingDay::depart(int k) {
    SlotState& o = slot(k);
    const SlotRules& r = rules_.slots[k - 1];
    // Cleared first, so the next check, a hundredth of a second later, skips this slot instead of
    // sending the customer away again.
    o.orderActive = false;
    if (rules_.sticks && o.orderKind == kStickOrder) {
        o.orderStick = 1;
    } else {
        o.orderLower = 0;
        o.orderUpper = 0;
    }
    emit(Kind::CustomerLeft, k);
    // Tells clearServedSlot() that the next customer is already on the way.
    o.returnPending = true;
    // Both delays count from now: in slot 1 the next customer walks in after 2.0 seconds and
    // orders after 4.7.
    schedule(DayTimer::OnCharacter, k, r.returnArrivalSeconds);
    schedule(DayTimer::OnChar_Item, k, r.returnOrderSeconds);
}

void ServingDay::clearServedSlot(int k) {
    SlotState& o = slot(k);
    o.orderActive = false;
    emit(Kind::SlotCleared, k);
    // The order may time out between the serve and its completion. depart() has then scheduled the
    // next customer, and a second arrival here would put two orders in one slot.
    if (o.returnPending) return;
    arrive(k);
    schedule(DayTimer::OnChar_Item, k, kOrderAfterArrivalSeconds);
}

// ------------------------------------------------------------------ matching

bool ServingDay::coneMatches(int p, int k) const {
    const PlaceState& m = place(p);
    const SlotState& o = slot(k);
    // The kind is drawn only on days with sticks, so it is looked at only then.
    if (rules_.sticks && o.orderKind != kConeOrder) return false;
    // Compares contents alone; serveDrag() checks separately that the order is still active.
    return m.placeLower == o.orderLower && (!rules_.upperCreams || m.placeUpper == o.orderUpper);
}

// Complete means every layer that counts is filled: on days without upper creams, the lower one is
// enough.
bool ServingDay::coneComplete(int p) const {
    const PlaceState& m = place(p);
    return m.placeLower != 0 && (!rules_.upperCreams || m.placeUpper != 0);
}

bool ServingDay::stickWanted(int p) const {
    int colour = stick(p).stickColour;
    // A plain stick has colour 0 and can't be wanted by any order.
    if (colour == 0) return false;
    for (const SlotState& o : s_.slots)
        if (o.orderKind == kStickOrder && o.orderStick == colour) return true;
    return false;
}

// Needs an active order, unlike stickWanted(), so a stick picked up as wanted may find nobody left
// to take it.
bool ServingDay::stickServes(int p, int k) const {
    const SlotState& o = slot(k);
    return o.orderActive && o.orderKind == kStickOrder && o.orderStick == stick(p).stickColour;
}

// ------------------------------------------------------------------ touch

void ServingDay::touchBegan(const DayHits& hits) {
    if (s_.machineOpen && hits.coneHotspot()) {
        for (int p = 1; p <= kPlaceCount; ++p) {
            // Takes the first free place and stops, so one touch puts out one cone at most, and
            // none when all three places are taken.
            if (!place(p).hasCone) {
                place(p).hasCone = true;
                s_.lastPlacedPlace = p;
                emit(Kind::ConeOut, 0, p);
                break;
            }
        }
    }
    if (rules_.sticks && s_.machineOpen && hits.stickHotspot()) {
        for (int p = 1; p <= kStickPlaceCount; ++p) {
            if (!stick(p).shown) {
                stick(p).shown = true;
                emit(Kind::StickOut, 0, p);
                break;
            }
        }
    }

    auto on = [&](int p) { return place(p).hasCone && hits.container(p); };
    // Place 1 is judged by whether some order matches its cone, places 2 and 3 by whether the cone
    // is complete. Where touch areas overlap, place 1 goes first, and complete cones at 2 and 3 go
    // before unfinished ones.
    if (on(1)) {
        bool matchesAny = false;
        for (int k = 1; k <= kSlotCount; ++k) matchesAny = matchesAny || coneMatches(1, k);
        // Without a match the code is 1 + 3 = 4, which discardPlace() reads as place 1.
        s_.dragCode = matchesAny ? 1 : 1 + kPlaceCount;
    } else if (on(2) && coneComplete(2)) {
        s_.dragCode = 2;
    } else if (on(3) && coneComplete(3)) {
        s_.dragCode = 3;
    } else if (on(2)) {
        s_.dragCode = 2 + kPlaceCount;
    } else if (on(3)) {
        s_.dragCode = 3 + kPlaceCount;
    } else if (rules_.sticks) {
        for (int p = 1; p <= kStickPlaceCount; ++p) {
            if (!stick(p).shown || !hits.stick(p)) continue;
            // Decided once here: a stick coated on the way keeps the kind of drag it began with.
            s_.dragCode = stickWanted(p) ? kWantedStickBase + p : kUnwantedStickBase + p;
            emit(Kind::StickPicked, 0, p, s_.dragCode);
            break;
        }
    }
}

void ServingDay::touchMoved(const DayHits& hits) {
    // Filling comes before dragging, so cream added by this move already counts when the cone is
    // matched against the orders below. The drag code itself stays as touchBegan() set it.
    lowerCreamSteps(hits);
    if (rules_.upperCreams) upperCreamSteps(hits);
    if (int p = servePlace(s_.dragCode))
        serveDrag(p, hits);
    else if (int q = discardPlace(s_.dragCode))
        discardDrag(q, hits);
    if (!rules_.sticks) return;
    // Coating also precedes the stick drag, so stickServes() sees the new colour in the same move.
    coatSticks(hits);
    if (int p = wantedStick(s_.dragCode))
        wantedStickDrag(p, hits);
    else if (int q = unwantedStick(s_.dragCode))
        unwantedStickDrag(q, hits);
}

void ServingDay::lowerCreamSteps(const DayHits& hits) {
    for (int k = 1; k <= kCreamKinds; ++k) {
        int& held = s_.lowerCreamHeld[k - 1];
        // Touching a handle picks up that cream, and each kind has its own mark. It lasts until a
        // fill uses it up.
        if (hits.handle(k) && held == 0) held = 1;
        for (int p = 1; p <= kPlaceCount; ++p) {
            PlaceState& m = place(p);
            if (hits.fillPoint(p) && held == 1 && m.hasCone) {
                m.placeLower = k;
                m.lowerShown = true;
                // One pick-up fills one place: with the mark back at 0, the remaining places in
                // this loop are passed over.
                held = 0;
                emit(Kind::LowerFilled, 0, p, k);
            }
        }
        if (k == 2) emit(Kind::LowerChecked, 0, 2, place(2).placeLower);
    }
}

void ServingDay::upperCreamSteps(const DayHits& hits) {
    for (int k = 1; k <= kCreamKinds; ++k) {
        int& held = s_.upperCreamHeld[k - 1];
        if (hits.tub(k) && held == 0) held = 1;
        for (int p = 1; p <= kPlaceCount; ++p) {
            PlaceState& m = place(p);
            // An upper cream needs a lower one beneath it, so a bare cone takes none and the cream
            // stays held.
            if (m.lowerShown && held == 1 && hits.lowerLayer(p)) {
                m.placeUpper = k;
                held = 0;
                emit(Kind::UpperFilled, 0, p, k);
            }
        }
    }
}

void ServingDay::serveDrag(int p, const DayHits& hits) {
    emit(Kind::ConeRaised, 0, p);
    for (int k = 1; k <= kSlotCount; ++k) {
        if (!coneMatches(p, k) || !slot(k).orderActive) continue;
        // The cone moves only while some active order matches it; otherwise it is raised but stays
        // at its place.
        emit(Kind::ConeFollows, 0, p);
        if (hits.coneOverCustomer(p, k)) {
            // Only the last slot gets this event, and it comes before the coin drops.
            if (k == kSlotCount) emit(Kind::ConeHandedOver, k, p);
            serve(k);
        } else {
            s_.dropConsumed = false;
        }
    }
}

void ServingDay::discardDrag(int p, const DayHits& hits) {
    emit(Kind::ConeRaised, 0, p);
    emit(Kind::ConeFollows, 0, p);
    infoSign(true);
    if (!hits.coneOverDustbin(p)) return;
    touch(false);
    emit(Kind::Discarded, 0, p);
    touch(true);
    PlaceState& m = place(p);
    // Clears the cone and both creams together, which frees the place for the next cone from the
    // hotspot.
    m = PlaceState{};
    emit(Kind::ConeCleared, 0, p);
}

void ServingDay::serve(int k) {
    // Lets touchEnded() know that this drop went to a customer, so the cone isn't sent back as if
    // it had missed.
    s_.dropConsumed = true;
    s_.servedSlot = k;
    // Touch goes off at once, before further moves over the same customer could serve the order
    // again, and comes back after 2 seconds.
    touch(false);
    schedule(DayTimer::enableInteraction, 0, kServeLockSeconds);
    // The serve only leaves a coin; score and served count wait for collectCoin().
    s_.coinsWaiting += 1;
    emit(Kind::CoinDropped, k);
    // The slot is emptied 2 seconds later by serveComplete(), which relies on servedSlot and the
    // drag code set until then.
    schedule(DayTimer::setRePosition, 0, kServeLockSeconds);
}

void ServingDay::coatSticks(const DayHits& hits) {
    for (int k = 1; k <= kChocolateKinds; ++k) {
        int& held = s_.chocolateHeld[k - 1];
        // Picked up by where the touch began, not by where the finger is now.
        if (hits.chocolate(k) && held == 0) held = 1;
        for (int p = 1; p <= kStickPlaceCount; ++p) {
            if (!hits.stickPlace(p) || !stick(p).shown || held == 0) continue;
            // One piece of chocolate coats one stick. A stick that already has a colour takes the
            // new one.
            held = 0;
            stick(p).stickColour = k;
            emit(Kind::StickCoated, 0, p, k);
        }
    }
}

void ServingDay::wantedStickDrag(int p, const DayHits& hits) {
    emit(Kind::StickRaised, 0, p);
    // Follows the finger whether or not an order still takes the stick, unlike a cone in
    // serveDrag().
    emit(Kind::StickFollows, 0, p);
    for (int k = 1; k <= kSlotCount; ++k) {
        if (!stickServes(p, k)) continue;
        // Unlike a served cone, the stick stays where the finger put it, slot 4 included.
        if (hits.stickOverCustomer(p, k))
            serve(k);
        else
            s_.dropConsumed = false;
    }
}

void ServingDay::unwantedStickDrag(int p, const DayHits& hits) {
    emit(Kind::StickFollows, 0, p);
    infoSign(true);
    if (!hits.stickOverDustbin(p)) return;
    touch(false);
    // Sent while the stick is still at the dustbin; StickCleared below takes it home, and the
    // effect needs the position before that.
    emit(Kind::StickDiscarded, 0, p);
    touch(true);
    // Back to not shown and uncoated, so the hotspot can put out a fresh stick at this place.
    stick(p) = StickPlaceState{};
    emit(Kind::StickCleared, 0, p);
}

void ServingDay::touchEnded() {
    infoSign(false);
    if (int p = servePlace(s_.dragCode)) {
        if (s_.dropConsumed)
            s_.dropConsumed = false;
        else
            emit(Kind::ConeBack, 0, p);
    } else if (int q = discardPlace(s_.dragCode)) {
        emit(Kind::ConeBack, 0, q);
    } else if (int w = wantedStick(s_.dragCode)) {
        // Colour and look stay as they are; a served stick never gets here.
        emit(Kind::StickBack, 0, w);
    } else if (int u = unwantedStick(s_.dragCode)) {
        emit(Kind::StickBack, 0, u);
    }
    // Ends the drag, so moves of a later touch that picks up nothing don't move the previous item.
    s_.dragCode = 0;
}

void ServingDay::serveComplete() {
    // The item the touch that served it still holds goes back empty.
    if (int p = servePlace(s_.dragCode)) {
        place(p) = PlaceState{};
        emit(Kind::ConeCleared, 0, p);
    }
    if (int w = wantedStick(s_.dragCode)) {
        stick(w) = StickPlaceState{};
        emit(Kind::StickCleared, 0, w);
    }
    // Runs after the item is cleared, and the range check skips it when no slot has been served.
    if (s_.servedSlot >= 1 && s_.servedSlot <= kSlotCount) clearServedSlot(s_.servedSlot);
}

// ------------------------------------------------------------------ coins

void ServingDay::collectCoin(int secondsOfDay) {
    // A touch with no coin waiting pays nothing and leaves the collection time as it was.
    if (s_.coinsWaiting <= 0) return;
    s_.coinsWaiting -= 1;
    s_.servedCount += 1;
    int gap = secondsOfDay - s_.lastCollectTime;
    s_.lastCollectTime = secondsOfDay;
    // A gap of 10 seconds pays 50 points and 45 coins, 11 seconds 25 and 20, and 21 seconds 10 and
    // 5.
    const CoinReward& reward = coinRewardFor(gap);
    s_.dayScore += reward.dayScore;
    s_.dayCoins += reward.dayCoins;
    DayEvent e{Kind::CoinCollected};
    e.value = gap;
    // Points into the constant reward table, so it stays valid after this call. The totals above
    // are already updated when the sink hears of the coin.
    e.reward = &reward;
    sink_.onDayEvent(e);
}
