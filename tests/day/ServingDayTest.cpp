// The rules of a serving day without any scene: each row is a situation, one command, and
// the events that command must give (and, where it matters, the state it leaves).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DayTestSupport.h"

using daytest::Day;
using Lines = std::vector<std::string>;

namespace {

// One table entry. The situation prepares the opened day, the command is the single step under
// test, and only the events of the command are compared with the expected lines.
struct Row {
    const char* name;
    const DayRules* rules;
    std::function<void(Day&)> situation;
    std::function<void(Day&)> command;
    Lines events;
    // Left null by rows whose events say enough; runTable then skips it.
    std::function<void(const Day&)> check = nullptr;
};

// Each row gets a fresh day opened with the defaults of Day::open, day 4 at 43200 seconds, so rows
// cannot affect one another. Whatever the situation emits is dropped, because after clears the
// recorder before it runs the command. The comparison is exact, order included. A failed
// expectation does not stop the loop, and the trace names the row it came from.
void runTable(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Day d(*r.rules);
        d.open();
        r.situation(d);
        Lines got = d.after([&] { r.command(d); });
        EXPECT_EQ(got, r.events);
        if (r.check) r.check(d);
    }
}

// For rows that start from the day just as open leaves it.
auto nothing = [](Day&) {};

// A cone at place p holding these creams.
void cone(Day& d, int p, int lower, int upper = 0) {
    PlaceState& m = d.day.place(p);
    m.hasCone = true;
    m.placeLower = lower;
    m.placeUpper = upper;
    // The creams are written straight into the place, without a fill step, so the shown flag has
    // to be set here too. An upper cream is accepted only on a shown lower one.
    m.lowerShown = lower != 0;
}
// Slot k has ordered this cone and waits.
void waits(Day& d, int k, int lower, int upper, int patience = 25) {
    SlotState& o = d.day.slot(k);
    o.orderLower = lower;
    o.orderUpper = upper;
    o.orderActive = true;
    o.patience = patience;
    // Machines without sticks leave the order kind at 0; only rules with sticks tell cone orders
    // from stick orders.
    o.orderKind = d.day.rules().sticks ? kConeOrder : 0;
}
// Leaves the cream fields of the slot alone, so they keep their earlier values; the rows that
// check orderLower after a stick order depend on that.
void waitsForStick(Day& d, int k, int colour) {
    SlotState& o = d.day.slot(k);
    o.orderKind = kStickOrder;
    o.orderStick = colour;
    o.orderActive = true;
    o.patience = 25;
}
// Passes the hits as they stand, so a situation must fill them in before the command runs.
void began(Day& d) {
    d.day.touchBegan(d.hits);
}
void moved(Day& d) {
    d.day.touchMoved(d.hits);
}

}  // namespace

// Firing OnChar_Item shows the order, may schedule the next slot's customer, starts the meter, and
// then stops and restarts the two shared timers. The next slot is scheduled only the first time,
// which chainStarted records by slot index from 0. Where a row sets no dice, every draw is 0 and
// the bubble reads value 1.
TEST(ServingDayOrders, NewOrdersChainsAndArrivals) {
    runTable({
        {"slot 1's first order draws bubble, lower, upper and brings slot 2",
         &kFirstMachineDay,
         [](Day& d) {
             // Drawn as bubble, lower, upper, and each result is one more than its number: 2 gives
             // bubble value 3, 1 gives lower cream 2, 0 gives upper cream 1.
             d.dice.numbers = {2, 1, 0};
         },
         [](Day& d) { d.day.fire(DayTimer::OnChar_Item, 1); },
         {"OrderShown slot 1 value 3", "Schedule OnCharacter2 2.00", "Schedule OnChar_Item2 4.50",
          "MeterStarted slot 1", "Unschedule changeBar1", "Unschedule update_sche",
          "Repeat changeBar1 1.00", "Repeat update_sche 0.01"},
         [](const Day& d) {
             EXPECT_EQ(d.day.slot(1).orderLower, 2);
             EXPECT_EQ(d.day.slot(1).orderUpper, 1);
             EXPECT_EQ(d.day.slot(1).patience, 25);
             EXPECT_TRUE(d.day.slot(1).orderActive);
         }},
        {"slot 2's order slows the one tick to 1.5 s and brings slot 3",
         &kFirstMachineDay,
         nothing,
         [](Day& d) { d.day.fire(DayTimer::OnChar_Item, 2); },
         {"OrderShown slot 2 value 1", "Schedule OnCharacter3 2.00", "Schedule OnChar_Item3 4.70",
          "MeterStarted slot 2", "Unschedule changeBar1", "Unschedule update_sche",
          "Repeat changeBar1 1.50", "Repeat update_sche 0.01"}},
        {"slot 4 chains nothing",
         &kFirstMachineDay,
         nothing,
         [](Day& d) { d.day.fire(DayTimer::OnChar_Item, 4); },
         {"OrderShown slot 4 value 1", "MeterStarted slot 4", "Unschedule changeBar1",
          "Unschedule update_sche", "Repeat changeBar1 1.00", "Repeat update_sche 0.01"}},
        {"a second order of slot 1 chains nothing again",
         &kFirstMachineDay,
         [](Day& d) { d.day.state().chainStarted[0] = 1; },
         [](Day& d) { d.day.fire(DayTimer::OnChar_Item, 1); },
         {"OrderShown slot 1 value 1", "MeterStarted slot 1", "Unschedule changeBar1",
          "Unschedule update_sche", "Repeat changeBar1 1.00", "Repeat update_sche 0.01"}},
        {"the demo has no chain and 20 units of patience",
         &kDemoDay,
         nothing,
         [](Day& d) { d.day.fire(DayTimer::OnChar_Item, 1); },
         {"OrderShown slot 1 value 1", "MeterStarted slot 1", "Unschedule changeBar1",
          "Unschedule update_sche", "Repeat changeBar1 1.00", "Repeat update_sche 0.01"},
         [](const Day& d) { EXPECT_EQ(d.day.slot(1).patience, 20); }},
        {"an arrival clears the return pending flag",
         &kFirstMachineDay,
         [](Day& d) { d.day.slot(3).returnPending = true; },
         [](Day& d) { d.day.fire(DayTimer::OnCharacter, 3); },
         {"CustomerArrives slot 3"},
         [](const Day& d) { EXPECT_FALSE(d.day.slot(3).returnPending); }},
        {"a candy stick order: kind, bubble, colour; the cone creams stay",
         &kCandyMachineDay,
         [](Day& d) {
             // With sticks the first draw picks the kind: 1 is a stick order here. Then 0 gives
             // bubble 1 and 2 gives colour 3.
             d.dice.numbers = {1, 0, 2};
         },
         [](Day& d) { d.day.fire(DayTimer::OnChar_Item, 4); },
         {"OrderShown slot 4 value 1", "MeterStarted slot 4", "Unschedule changeBar1",
          "Unschedule update_sche", "Repeat changeBar1 1.00", "Repeat update_sche 0.01"},
         [](const Day& d) {
             EXPECT_EQ(d.day.slot(4).orderKind, kStickOrder);
             EXPECT_EQ(d.day.slot(4).orderStick, 3);
             // No cream is drawn for a stick order, so the value from before the order is still
             // there.
             EXPECT_EQ(d.day.slot(4).orderLower, 1);
         }},
        {"the candy machine's slot 2 keeps the 1 s tick",
         &kCandyMachineDay,
         [](Day& d) {
             // The first 0 makes this a cone order and the second gives bubble 1; 1 and 2 become
             // lower cream 2 and upper cream 3.
             d.dice.numbers = {0, 0, 1, 2};
         },
         [](Day& d) { d.day.fire(DayTimer::OnChar_Item, 2); },
         {"OrderShown slot 2 value 1", "Schedule OnCharacter3 2.00", "Schedule OnChar_Item3 4.70",
          "MeterStarted slot 2", "Unschedule changeBar1", "Unschedule update_sche",
          "Repeat changeBar1 1.00", "Repeat update_sche 0.01"},
         [](const Day& d) {
             EXPECT_EQ(d.day.slot(2).orderKind, kConeOrder);
             EXPECT_EQ(d.day.slot(2).orderLower, 2);
             EXPECT_EQ(d.day.slot(2).orderUpper, 3);
         }},
    });
}

// Two timers share the work: changeBar1 takes patience away without any event, and update_sche
// turns what is left into meter readings and sends customers off. A customer leaves when the
// reading is down to about 8 or 9 %, not at zero.
TEST(ServingDayPatience, TicksMetersAndDepartures) {
    runTable({
        {"the tick takes a unit from every active order only",
         &kFirstMachineDay,
         [](Day& d) {
             waits(d, 1, 1, 1, 10);
             waits(d, 4, 1, 1, 7);
         },
         [](Day& d) { d.day.fire(DayTimer::changeBar1, 0); },
         {},
         [](const Day& d) {
             EXPECT_EQ(d.day.slot(1).patience, 9);
             // Slot 2 has no active order, so its patience stays at 0 and does not go negative.
             EXPECT_EQ(d.day.slot(2).patience, 0);
             EXPECT_EQ(d.day.slot(4).patience, 6);
         }},
        {"meters show 4 % a unit; at 3 units nobody leaves",
         &kFirstMachineDay,
         [](Day& d) {
             // Nobody has been served, so a target above 0 keeps this check from passing the day,
             // which would stop departures.
             d.day.state().target = 5;
             waits(d, 1, 1, 1, 25);
             waits(d, 3, 1, 1, 3);
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {"MeterChanged slot 1 100.0", "MeterChanged slot 3 12.0"}},
        {"at 2 units (8 %) slot 1 leaves and returns after 2 s and 4.7 s",
         &kFirstMachineDay,
         [](Day& d) {
             d.day.state().target = 5;
             // Two units at 4 % read 8.0, which is low enough to leave; the row above shows that
             // 12.0 is not.
             waits(d, 1, 2, 3, 2);
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {"MeterChanged slot 1 8.0", "CustomerLeft slot 1", "Schedule OnCharacter1 2.00",
          "Schedule OnChar_Item1 4.70"},
         [](const Day& d) {
             EXPECT_FALSE(d.day.slot(1).orderActive);
             EXPECT_TRUE(d.day.slot(1).returnPending);
             // A timed-out cone order reads 0 and 0 from here on, the state that the pick-up test
             // below sets up by hand.
             EXPECT_EQ(d.day.slot(1).orderLower, 0);
             EXPECT_EQ(d.day.slot(1).orderUpper, 0);
         }},
        {"slots 2 to 4 return after their own delays",
         &kFirstMachineDay,
         [](Day& d) {
             d.day.state().target = 5;
             // All three leave in one check, in slot order, and each has its own delay: 3, 4 and 2
             // seconds. The new order follows 2.7 seconds after the arrival, so slot 2 orders at
             // 5.70.
             for (int k = 2; k <= 4; ++k) waits(d, k, 1, 1, 2);
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {"MeterChanged slot 2 8.0", "CustomerLeft slot 2", "Schedule OnCharacter2 3.00",
          "Schedule OnChar_Item2 5.70", "MeterChanged slot 3 8.0", "CustomerLeft slot 3",
          "Schedule OnCharacter3 4.00", "Schedule OnChar_Item3 6.70", "MeterChanged slot 4 8.0",
          "CustomerLeft slot 4", "Schedule OnCharacter4 2.00", "Schedule OnChar_Item4 4.70"}},
        {"the candy machine's slot 4 drains at 3 % and leaves at 3 units",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.state().target = 5;
             // Both slots have three units, but slot 3 drains at 3.8 % a unit and reads 11.4,
             // while slot 4 reads 9.0 and leaves.
             waits(d, 3, 1, 1, 3);
             waits(d, 4, 1, 1, 3);
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {"MeterChanged slot 3 11.4", "MeterChanged slot 4 9.0", "CustomerLeft slot 4",
          "Schedule OnCharacter4 2.00", "Schedule OnChar_Item4 4.70"}},
        {"a timed-out stick order reads colour 1 and keeps its cone creams",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.state().target = 5;
             waitsForStick(d, 2, 3);
             // Set after the helper, which has just written 25.
             d.day.slot(2).patience = 2;
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {"MeterChanged slot 2 8.0", "CustomerLeft slot 2", "Schedule OnCharacter2 3.00",
          "Schedule OnChar_Item2 5.70"},
         [](const Day& d) {
             // A stick order falls back to colour 1 instead of 0, and the creams are not reset as
             // they are for a cone order.
             EXPECT_EQ(d.day.slot(2).orderStick, 1);
             EXPECT_EQ(d.day.slot(2).orderLower, 1);
         }},
        {"after the day nobody leaves; meters only freeze",
         &kFirstMachineDay,
         [](Day& d) {
             // One unit reads 4.0, far below the point of leaving, so only the over flag explains
             // why the customer stays.
             d.day.state().over = true;
             d.day.state().target = 5;
             waits(d, 1, 1, 1, 1);
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {"MeterChanged slot 1 4.0"}},
    });
}

// The code tells both the place and whether the cone is wanted: 1 to 3 are servable cones at
// places 1 to 3, and 4 to 6 are unwanted ones at the same places. The rows show that place 1 has
// to match an order to give 1, so a finished 3 and 3 gives 4, while at place 2 the same finished
// cone gives 2 without any match.
TEST(ServingDayMatching, PickUpsByDragCode) {
    struct Case {
        const char* name;
        const DayRules* rules;
        int place, lower, upper;
        int timedOutSlot;  // a slot whose order reads 0 and 0, or 0
        int code;
    } cases[] = {
        {"place 1 matching slot 1's order", &kFirstMachineDay, 1, 2, 3, 0, 1},
        {"place 1 matching slot 4's order", &kFirstMachineDay, 1, 3, 1, 0, 1},
        {"place 1 finished, matching nothing", &kFirstMachineDay, 1, 3, 3, 0, 4},
        {"place 1 half filled", &kFirstMachineDay, 1, 2, 0, 0, 4},
        {"place 1 empty while a timed-out order reads 0 and 0", &kFirstMachineDay, 1, 0, 0, 3, 1},
        {"place 2 finished, matching nothing", &kFirstMachineDay, 2, 3, 3, 0, 2},
        {"place 2 lower only", &kFirstMachineDay, 2, 2, 0, 0, 5},
        {"place 3 finished", &kFirstMachineDay, 3, 2, 3, 0, 3},
        {"place 3 upper only", &kFirstMachineDay, 3, 0, 1, 0, 6},
        {"days 1-3: place 1 lower only matches slot 1", &kPreDay, 1, 2, 0, 0, 1},
        {"days 1-3: place 2 lower only is complete", &kPreDay, 2, 2, 0, 0, 2},
        {"days 1-3: place 3 empty", &kPreDay, 3, 0, 0, 0, 6},
        {"candy: a cone never matches a stick order", &kCandyMachineDay, 1, 3, 2, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Day d(*c.rules);
        d.open();
        // Slot 1 wants 2 and 3, slots 2 and 3 want 1 and 1, and slot 4 wants 3 and 1. A cone of 3
        // and 3 therefore matches nobody.
        waits(d, 1, 2, 3);
        for (int k = 2; k <= 3; ++k) waits(d, k, 1, 1);
        waits(d, 4, 3, 1);
        if (c.rules->sticks) waitsForStick(d, 4, 2);
        // With both creams at 0 the order equals an empty cone, which is why the empty cone at
        // place 1 gives code 1 in that case.
        if (c.timedOutSlot) d.day.slot(c.timedOutSlot).orderLower = 0;
        if (c.timedOutSlot) d.day.slot(c.timedOutSlot).orderUpper = 0;
        cone(d, c.place, c.lower, c.upper);
        d.hits.containers = {c.place};
        d.day.touchBegan(d.hits);
        EXPECT_EQ(d.day.state().dragCode, c.code);
        d.day.touchEnded();
        EXPECT_EQ(d.day.state().dragCode, 0) << "cleared at touch end";
    }
}

// Each move also reports LowerChecked for place 2, with that place's lower cream as its value, or
// no value when there is none. Its position in the list matters: place 3 is filled before the
// check and place 1 after it.
TEST(ServingDayPreparing, ConesAndCreams) {
    runTable({
        {"the cone hotspot puts a cone at the first free place",
         &kFirstMachineDay,
         [](Day& d) {
             // Cones count as taken with or without cream, so the first free place is 3.
             cone(d, 1, 0);
             cone(d, 2, 1);
             d.hits.atConeHotspot = true;
         },
         began,
         {"ConeOut place 3"},
         [](const Day& d) { EXPECT_EQ(d.day.state().lastPlacedPlace, 3); }},
        {"with all three places taken it puts out nothing",
         &kFirstMachineDay,
         [](Day& d) {
             for (int p = 1; p <= 3; ++p) cone(d, p, 0);
             d.hits.atConeHotspot = true;
         },
         began,
         {}},
        {"a lower cream picked at its handle fills place 3's cone",
         &kFirstMachineDay,
         [](Day& d) {
             cone(d, 3, 0);
             // Handle and fill point are hit in the same move, so the cream is picked up and used
             // up within one command.
             d.hits.handles = {2};
             d.hits.fillPoints = {3};
         },
         moved,
         {"LowerFilled place 3 value 2", "LowerChecked place 2"},
         [](const Day& d) {
             EXPECT_EQ(d.day.place(3).placeLower, 2);
             // The held flags are indexed from 0, so cream 2 is entry 1. It must be cleared, or
             // the same cream could fill a second cone.
             EXPECT_EQ(d.day.state().lowerCreamHeld[1], 0);
         }},
        {"a cream picked earlier and still held fills later",
         &kFirstMachineDay,
         [](Day& d) {
             cone(d, 1, 0);
             // Entry 2 is cream 3. No handle is hit in this move, so the fill can only come from
             // the flag.
             d.day.state().lowerCreamHeld[2] = 1;
             d.hits.fillPoints = {1};
         },
         moved,
         {"LowerChecked place 2", "LowerFilled place 1 value 3"}},
        {"no cone at the fill point: the cream stays held",
         &kFirstMachineDay,
         [](Day& d) {
             d.hits.handles = {1};
             d.hits.fillPoints = {2};
         },
         moved,
         {"LowerChecked place 2"},
         [](const Day& d) { EXPECT_EQ(d.day.state().lowerCreamHeld[0], 1); }},
        {"an upper cream from its tub tops a shown lower cream",
         &kFirstMachineDay,
         [](Day& d) {
             cone(d, 2, 1);
             // The tub supplies the upper cream, and the lower layer says which place it lands on;
             // both are needed.
             d.hits.tubs = {3};
             d.hits.lowerLayers = {2};
         },
         moved,
         {"LowerChecked place 2 value 1", "UpperFilled place 2 value 3"}},
        {"the third place is topped too",
         &kFirstMachineDay,
         [](Day& d) {
             cone(d, 3, 2);
             d.hits.tubs = {1};
             d.hits.lowerLayers = {3};
         },
         moved,
         {"LowerChecked place 2", "UpperFilled place 3 value 1"}},
        {"an upper cream needs a lower cream under it",
         &kFirstMachineDay,
         [](Day& d) {
             // A cone without cream has lowerShown false, so the hit on its lower layer has no
             // effect.
             cone(d, 2, 0);
             d.hits.tubs = {3};
             d.hits.lowerLayers = {2};
         },
         moved,
         {"LowerChecked place 2"}},
        {"days 1-3: the tubs are no touch targets",
         &kPreDay,
         [](Day& d) {
             cone(d, 2, 1);
             d.hits.tubs = {3};
             d.hits.lowerLayers = {2};
         },
         moved,
         {"LowerChecked place 2 value 1"},
         [](const Day& d) { EXPECT_EQ(d.day.state().upperCreamHeld[2], 0); }},
    });
}

TEST(ServingDayServe, ServeDrags) {
    // Kept apart from the table because the row that uses it puts the check of place 2 in front.
    // Slot 4 has a ConeHandedOver line that the row for slot 2 does not have.
    const Lines serve4 = {"ConeRaised place 1",
                          "ConeFollows place 1",
                          "ConeHandedOver slot 4 place 1",
                          "TouchEnabled off",
                          "Schedule enableInteraction 2.00",
                          "CoinDropped slot 4",
                          "Schedule setRePosition 2.00"};
    runTable({
        {"a matching cone over its customer is served",
         &kFirstMachineDay,
         [](Day& d) {
             waits(d, 2, 1, 2);
             cone(d, 3, 1, 2);
             // The drag code is set directly, without a touch begin; 3 means a wanted cone at
             // place 3. The hit pair is place first, then slot.
             d.day.state().dragCode = 3;
             d.hits.coneOverCustomers = {{3, 2}};
         },
         moved,
         {"LowerChecked place 2", "ConeRaised place 3", "ConeFollows place 3", "TouchEnabled off",
          "Schedule enableInteraction 2.00", "CoinDropped slot 2", "Schedule setRePosition 2.00"},
         [](const Day& d) {
             // These three carry the serve onward: servedSlot tells setRePosition which slot to
             // clear, dropConsumed keeps touch end from putting the cone back, and coinsWaiting
             // lets collectCoin pay.
             EXPECT_EQ(d.day.state().servedSlot, 2);
             EXPECT_TRUE(d.day.state().dropConsumed);
             EXPECT_EQ(d.day.state().coinsWaiting, 1);
         }},
        {"the fourth slot is served too, beside its customer", &kFirstMachineDay,
         [](Day& d) {
             waits(d, 4, 3, 3);
             cone(d, 1, 3, 3);
             d.day.state().dragCode = 1;
             d.hits.coneOverCustomers = {{1, 4}};
         },
         moved,
         [&] {
             // A lambda called on the spot, so the joined list is ready while the table is being
             // built.
             Lines l = {"LowerChecked place 2"};
             l.insert(l.end(), serve4.begin(), serve4.end());
             return l;
         }()},
        {"a matching cone away from its customer only follows",
         &kFirstMachineDay,
         [](Day& d) {
             waits(d, 1, 2, 2);
             cone(d, 1, 2, 2);
             d.day.state().dragCode = 1;
             // Starts out true so that the check can show the move resetting it when nothing is
             // served.
             d.day.state().dropConsumed = true;
         },
         moved,
         {"LowerChecked place 2", "ConeRaised place 1", "ConeFollows place 1"},
         [](const Day& d) { EXPECT_FALSE(d.day.state().dropConsumed); }},
        {"an order not active yet takes nothing, the cone stays",
         &kFirstMachineDay,
         [](Day& d) {
             waits(d, 1, 2, 2);
             // The creams match and the cone is over its customer, but the cone is only raised: no
             // follow event, no coin and no touch lock.
             d.day.slot(1).orderActive = false;
             cone(d, 1, 2, 2);
             d.day.state().dragCode = 1;
             d.hits.coneOverCustomers = {{1, 1}};
         },
         moved,
         {"LowerChecked place 2", "ConeRaised place 1"}},
        {"days 1-3: the lower cream alone serves",
         &kPreDay,
         [](Day& d) {
             // The order has an upper cream 1 that the cone lacks, so the serve shows that only
             // the lower creams are compared on these days.
             waits(d, 3, 2, 1);
             cone(d, 2, 2, 0);
             d.day.state().dragCode = 2;
             d.hits.coneOverCustomers = {{2, 3}};
         },
         moved,
         {"LowerChecked place 2 value 2", "ConeRaised place 2", "ConeFollows place 2",
          "TouchEnabled off", "Schedule enableInteraction 2.00", "CoinDropped slot 3",
          "Schedule setRePosition 2.00"}},
        {"touch end after a serve leaves the cone where it was handed over",
         &kFirstMachineDay,
         [](Day& d) {
             d.day.state().dragCode = 2;
             // This flag is the only difference from the row below: with it set there is no
             // ConeBack, and the touch end clears it for the next drag.
             d.day.state().dropConsumed = true;
         },
         [](Day& d) { d.day.touchEnded(); },
         {"InfoSign off"},
         [](const Day& d) { EXPECT_FALSE(d.day.state().dropConsumed); }},
        {"touch end without a serve puts the cone back",
         &kFirstMachineDay,
         [](Day& d) { d.day.state().dragCode = 3; },
         [](Day& d) { d.day.touchEnded(); },
         {"InfoSign off", "ConeBack place 3"}},
        {"the serve completes: cone back empty, slot cleared and refilled",
         &kFirstMachineDay,
         [](Day& d) {
             waits(d, 2, 1, 2);
             cone(d, 3, 1, 2);
             // The place to empty comes from the drag code and the customer from servedSlot. A
             // drag code of 0, as in the next row, clears no cone.
             d.day.state().dragCode = 3;
             d.day.state().servedSlot = 2;
         },
         [](Day& d) { d.day.fire(DayTimer::setRePosition, 0); },
         {"ConeCleared place 3", "SlotCleared slot 2", "CustomerArrives slot 2",
          "Schedule OnChar_Item2 2.70"},
         [](const Day& d) {
             EXPECT_FALSE(d.day.place(3).hasCone);
             EXPECT_EQ(d.day.place(3).placeLower, 0);
             EXPECT_FALSE(d.day.slot(2).orderActive);
         }},
        {"slot 4's serve completes like the others",
         &kFirstMachineDay,
         [](Day& d) {
             waits(d, 4, 1, 2);
             d.day.state().servedSlot = 4;
         },
         [](Day& d) { d.day.fire(DayTimer::setRePosition, 0); },
         {"SlotCleared slot 4", "CustomerArrives slot 4", "Schedule OnChar_Item4 2.70"}},
        {"a slot that timed out meanwhile is not refilled again",
         &kFirstMachineDay,
         [](Day& d) {
             // A return is already scheduled for this slot, so bringing a customer now would fill
             // it twice.
             d.day.slot(2).returnPending = true;
             d.day.state().servedSlot = 2;
         },
         [](Day& d) { d.day.fire(DayTimer::setRePosition, 0); },
         {"SlotCleared slot 2"}},
        {"touch comes back on after the lock",
         &kFirstMachineDay,
         nothing,
         [](Day& d) { d.day.fire(DayTimer::enableInteraction, 0); },
         {"TouchEnabled on"}},
    });
}

// An unwanted drag, codes 4 to 6, may end in the dustbin. Unlike a serve it finishes within the
// move: touch goes off and on again and the cone is cleared without waiting for a timer.
TEST(ServingDayDiscard, DiscardDrags) {
    runTable({
        {"an unwanted cone over the dustbin is thrown away",
         &kFirstMachineDay,
         [](Day& d) {
             cone(d, 3, 2, 2);
             // Code 6 is the unwanted cone at place 3, so the dustbin hit has to name place 3 as
             // well.
             d.day.state().dragCode = 6;
             d.hits.coneOverDustbins = {3};
         },
         moved,
         {"LowerChecked place 2", "ConeRaised place 3", "ConeFollows place 3", "InfoSign on",
          "TouchEnabled off", "Discarded place 3", "TouchEnabled on", "ConeCleared place 3"},
         [](const Day& d) {
             EXPECT_FALSE(d.day.place(3).hasCone);
             EXPECT_EQ(d.day.place(3).placeUpper, 0);
         }},
        {"away from the dustbin it follows and shows the sign",
         &kFirstMachineDay,
         [](Day& d) {
             cone(d, 1, 0);
             d.day.state().dragCode = 4;
         },
         moved,
         {"LowerChecked place 2", "ConeRaised place 1", "ConeFollows place 1", "InfoSign on"}},
        {"touch end of a discard drag puts the cone back",
         &kFirstMachineDay,
         [](Day& d) { d.day.state().dragCode = 5; },
         [](Day& d) { d.day.touchEnded(); },
         {"InfoSign off", "ConeBack place 2"}},
    });
}

// The gap runs from the last collection, and for the first coin from the time the day started. The
// limits include their end: 10 seconds still pays 50 and 45, while 11 pays 25 and 20. The midnight
// row passes 43200 - 86000 = -42800 as the time, and its negative gap falls into the best band.
TEST(ServingDayCoins, RewardsByGap) {
    struct Case {
        const char* name;
        int gapSeconds;
        int score, coins;
    } cases[] = {
        {"within 10 s", 10, 50, 45},
        {"within 20 s", 11, 25, 20},
        {"later", 21, 10, 5},
        {"across midnight (negative gap)", -86000, 50, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Day d(kFirstMachineDay);
        d.open(4, 43200);
        // Stands in for a completed serve; the next test shows that nothing is paid without a
        // waiting coin.
        d.day.state().coinsWaiting = 1;
        Lines got = d.after([&] { d.day.collectCoin(43200 + c.gapSeconds); });
        EXPECT_EQ(got, (Lines{"CoinCollected gap " + std::to_string(c.gapSeconds) + " score +" +
                              std::to_string(c.score) + " coins +" + std::to_string(c.coins)}));
        EXPECT_EQ(d.day.state().servedCount, 1);
        EXPECT_EQ(d.day.state().dayScore, c.score);
        EXPECT_EQ(d.day.state().dayCoins, c.coins);
        // The collection time becomes the start of the next gap.
        EXPECT_EQ(d.day.state().lastCollectTime, 43200 + c.gapSeconds);
    }
}

// The customer count rises on collection and not on serving, so an early tap must leave it at 0 as
// well as give no event.
TEST(ServingDayCoins, NoCoinWaitingPaysNothing) {
    Day d(kFirstMachineDay);
    d.open();
    EXPECT_EQ(d.after([&] { d.day.collectCoin(43201); }), Lines{});
    EXPECT_EQ(d.day.state().servedCount, 0);
}

// The tick counts down first and then reports, so 11 shows 10 and already warns, while 160 shows
// 159 without a warning. From 1 it reaches 0: the timer stops itself before the clock is shown,
// and the 0 is missing from the ClockShown line because zero values are left out.
TEST(ServingDayClock, TicksWarningsAndTheLostDay) {
    runTable({
        {"a tick counts down and shows",
         &kFirstMachineDay,
         [](Day& d) { d.day.state().timeLeft = 160; },
         [](Day& d) { d.day.fire(DayTimer::Update_Timer, 0); },
         {"ClockShown value 159"}},
        {"the last ten seconds warn",
         &kFirstMachineDay,
         [](Day& d) { d.day.state().timeLeft = 11; },
         [](Day& d) { d.day.fire(DayTimer::Update_Timer, 0); },
         {"ClockShown value 10", "ClockWarning"}},
        {"at 0 the clock stops and the day is lost",
         &kFirstMachineDay,
         [](Day& d) { d.day.state().timeLeft = 1; },
         [](Day& d) { d.day.fire(DayTimer::Update_Timer, 0); },
         {"Unschedule Update_Timer", "ClockShown", "ClockWarning", "StopAllTimers",
          "TouchEnabled off", "Schedule OnAlert 1.00", "DayLost"},
         [](const Day& d) { EXPECT_TRUE(d.day.state().over); }},
    });
}

// Limits come in rows for 15 days. The candy machine maps day 16 back to the first row, 55 and 6,
// while the same day under the first machine's rules lies outside and gives 0 and 0.
TEST(ServingDayEnd, LimitsAndThePassedDay) {
    struct Case {
        const char* name;
        const DayRules* rules;
        int day, timeLimit, target;
    } cases[] = {
        {"day 1", &kFirstMachineDay, 1, 55, 6},
        {"day 4", &kFirstMachineDay, 4, 160, 20},
        {"day 15", &kFirstMachineDay, 15, 600, 75},
        {"day 16 is the table's first row again", &kCandyMachineDay, 16, 55, 6},
        {"day 30", &kCandyMachineDay, 30, 600, 75},
        {"a day outside the table has no limits", &kFirstMachineDay, 16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Day d(*c.rules);
        // Called directly instead of through open, because start alone sets the limits and each
        // case needs its own day number.
        d.day.start(c.day, 0);
        EXPECT_EQ(d.day.state().timeLeft, c.timeLimit);
        EXPECT_EQ(d.day.state().target, c.target);
    }

    runTable({
        {"the check that finds the target reached passes the day",
         &kFirstMachineDay,
         [](Day& d) {
             d.day.state().target = 2;
             d.day.state().servedCount = 2;
             // One unit of patience would normally send the customer away in this check. The
             // target is tested first, so the day is over by then: the meter still reads 4.0, but
             // the order stays active.
             waits(d, 1, 1, 1, 1);
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {"TouchEnabled off", "StopAllTimers", "DayPassed", "Schedule OnAlert 1.00",
          "MeterChanged slot 1 4.0"},
         [](const Day& d) { EXPECT_TRUE(d.day.slot(1).orderActive); }},
        {"one short of the target goes on",
         &kFirstMachineDay,
         [](Day& d) {
             // No slot has an active order either, so the check has no meter to report and gives
             // no events at all.
             d.day.state().target = 2;
             d.day.state().servedCount = 1;
         },
         [](Day& d) { d.day.fire(DayTimer::update_sche, 0); },
         {}},
    });
}

// Stick drags continue the numbering of the cones: 7 to 9 are wanted sticks at places 1 to 3, and
// 10 to 12 are unwanted ones. StickPicked reports the code as its value.
TEST(ServingDaySticks, StickStation) {
    runTable({
        {"the stick hotspot puts out the first hidden stick",
         &kCandyMachineDay,
         [](Day& d) {
             // Stick 1 is already out, so the search for a hidden one ends at place 2.
             d.day.stick(1).shown = true;
             d.hits.atStickHotspot = true;
         },
         began,
         {"StickOut place 2"}},
        {"the third stick goes out when the first two stand",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.stick(1).shown = d.day.stick(2).shown = true;
             d.hits.atStickHotspot = true;
         },
         began,
         {"StickOut place 3"}},
        {"the first machine has no sticks",
         &kFirstMachineDay,
         [](Day& d) { d.hits.atStickHotspot = true; },
         began,
         {}},
        {"a stick in a wanted colour is a wanted drag",
         &kCandyMachineDay,
         [](Day& d) {
             waitsForStick(d, 2, 3);
             d.day.slot(2).orderActive = false;  // asked by the latest order, active or not
             // Shown, in colour 3, the colour slot 2 asks for. Place 3 therefore gives code 9.
             d.day.stick(3) = {true, 3};
             d.hits.sticks = {3};
         },
         began,
         {"StickPicked place 3 value 9"}},
        {"a plain stick is an unwanted drag",
         &kCandyMachineDay,
         [](Day& d) {
             // Colour 0 is a stick without coating; no order asks for it, so place 1 gives code
             // 10.
             d.day.stick(1) = {true, 0};
             d.hits.sticks = {1};
         },
         began,
         {"StickPicked place 1 value 10"}},
        {"a cone under the touch comes first",
         &kCandyMachineDay,
         [](Day& d) {
             cone(d, 1, 0);
             d.day.stick(1) = {true, 0};
             // Both targets are hit at once. The empty cone wins with code 4, and no StickPicked
             // follows.
             d.hits.containers = {1};
             d.hits.sticks = {1};
         },
         began,
         {},
         [](const Day& d) { EXPECT_EQ(d.day.state().dragCode, 4); }},
        {"a chocolate picked where the touch began coats a shown stick",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.stick(3).shown = true;
             // As with the creams, picking the chocolate and coating the stick happen in one move.
             d.hits.chocolates = {2};
             d.hits.stickPlaces = {3};
         },
         moved,
         {"LowerChecked place 2", "StickCoated place 3 value 2"},
         [](const Day& d) { EXPECT_EQ(d.day.stick(3).stickColour, 2); }},
        {"the third chocolate coats too",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.stick(1).shown = true;
             d.hits.chocolates = {3};
             d.hits.stickPlaces = {1};
         },
         moved,
         {"LowerChecked place 2", "StickCoated place 1 value 3"}},
        {"a hidden stick is not coated",
         &kCandyMachineDay,
         [](Day& d) {
             d.hits.chocolates = {2};
             // Stick 3 is not shown, so the chocolate finds nothing to coat even though its place
             // is hit.
             d.hits.stickPlaces = {3};
         },
         moved,
         {"LowerChecked place 2"}},
        {"a wanted stick over its customer is served where it is, slot 4 too",
         &kCandyMachineDay,
         [](Day& d) {
             // The match is by colour: slot 4 wants 1, and stick 2 carries it. Code 8 is the
             // wanted stick at place 2, and there is no handover event here as there is for a cone
             // at slot 4.
             waitsForStick(d, 4, 1);
             d.day.stick(2) = {true, 1};
             d.day.state().dragCode = 8;
             d.hits.stickOverCustomers = {{2, 4}};
         },
         moved,
         {"LowerChecked place 2", "StickRaised place 2", "StickFollows place 2", "TouchEnabled off",
          "Schedule enableInteraction 2.00", "CoinDropped slot 4", "Schedule setRePosition 2.00"}},
        {"an unwanted stick over the dustbin is thrown away",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.stick(1) = {true, 2};
             // Code 10 is the unwanted stick at place 1. It follows without a StickRaised event,
             // unlike a wanted stick, and is cleared within the same move.
             d.day.state().dragCode = 10;
             d.hits.stickOverDustbins = {1};
         },
         moved,
         {"LowerChecked place 2", "StickFollows place 1", "InfoSign on", "TouchEnabled off",
          "StickDiscarded place 1", "TouchEnabled on", "StickCleared place 1"},
         [](const Day& d) { EXPECT_EQ(d.day.stick(1).stickColour, 0); }},
        {"touch end puts a dragged stick back, coloured as it is",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.stick(3) = {true, 2};
             // Code 12 is the unwanted stick at place 3. Going back is not clearing, so the
             // coating must survive and the stick can be dragged again.
             d.day.state().dragCode = 12;
         },
         [](Day& d) { d.day.touchEnded(); },
         {"InfoSign off", "StickBack place 3"},
         [](const Day& d) { EXPECT_EQ(d.day.stick(3).stickColour, 2); }},
        {"a served stick goes back plain and hidden when the serve completes",
         &kCandyMachineDay,
         [](Day& d) {
             d.day.stick(1) = {true, 3};
             // Code 7 leads to the stick at place 1 where codes 1 to 3 would lead to a cone, so
             // the same timer ends both sorts of serve. The slot is then refilled in the same way.
             d.day.state().dragCode = 7;
             d.day.state().servedSlot = 1;
         },
         [](Day& d) { d.day.fire(DayTimer::setRePosition, 0); },
         {"StickCleared place 1", "SlotCleared slot 1", "CustomerArrives slot 1",
          "Schedule OnChar_Item1 2.70"},
         [](const Day& d) { EXPECT_FALSE(d.day.stick(1).shown); }},
    });
}
