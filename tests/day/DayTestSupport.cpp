/*
 * Writes a day event as the single line of text that the table tests compare with their expected
 * rows. Recorder calls describe as each event arrives, so a line shows the fields as they were at
 * that moment. The line starts with the kind's name from kindName; timer, switch, meter and coin
 * events then get their own layout, and the rest share a general one that leaves out zero fields.
 * The expected rows spell these lines out in full, so a change of wording or number format here
 * changes what they must say.
 */
#include "DayTestSupport.h"

#include <cstdio>

namespace daytest {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points at a kind
// added without a name. A value outside the enumeration gives "?".
const char* kindName(DayEvent::Kind k) {
    using K = DayEvent::Kind;
    switch (k) {
        case K::Schedule:
            return "Schedule";
        case K::Repeat:
            return "Repeat";
        case K::Unschedule:
            return "Unschedule";
        case K::StopAllTimers:
            return "StopAllTimers";
        case K::TouchEnabled:
            return "TouchEnabled";
        case K::CustomerArrives:
            return "CustomerArrives";
        case K::OrderShown:
            return "OrderShown";
        case K::MeterStarted:
            return "MeterStarted";
        case K::MeterChanged:
            return "MeterChanged";
        case K::CustomerLeft:
            return "CustomerLeft";
        case K::SlotCleared:
            return "SlotCleared";
        case K::ConeOut:
            return "ConeOut";
        case K::LowerFilled:
            return "LowerFilled";
        case K::LowerChecked:
            return "LowerChecked";
        case K::UpperFilled:
            return "UpperFilled";
        case K::ConeRaised:
            return "ConeRaised";
        case K::ConeFollows:
            return "ConeFollows";
        case K::ConeHandedOver:
            return "ConeHandedOver";
        case K::CoinDropped:
            return "CoinDropped";
        case K::InfoSign:
            return "InfoSign";
        case K::Discarded:
            return "Discarded";
        case K::ConeBack:
            return "ConeBack";
        case K::ConeCleared:
            return "ConeCleared";
        case K::CoinCollected:
            return "CoinCollected";
        case K::ClockShown:
            return "ClockShown";
        case K::ClockWarning:
            return "ClockWarning";
        case K::DayPassed:
            return "DayPassed";
        case K::DayLost:
            return "DayLost";
        case K::StickOut:
            return "StickOut";
        case K::StickPicked:
            return "StickPicked";
        case K::StickCoated:
            return "StickCoated";
        case K::StickRaised:
            return "StickRaised";
        case K::StickFollows:
            return "StickFollows";
        case K::StickDiscarded:
            return "StickDiscarded";
        case K::StickBack:
            return "StickBack";
        case K::StickCleared:
            return "StickCleared";
    }
    return "?";
}

}  // namespace

std::string describe(const DayEvent& e) {
    using K = DayEvent::Kind;
    std::string s = kindName(e.kind);
    char buf[64];
    switch (e.kind) {
        case K::Schedule:
        case K::Repeat:
        case K::Unschedule:
            s += " ";
            s += timerName(e.timer);
            // The slot is joined to the timer name, as in "Schedule OnCharacter2 2.00"; slot 0
            // stands for a timer without a slot, as in "Repeat update_sche 0.01".
            if (e.slot) s += std::to_string(e.slot);
            if (e.kind != K::Unschedule) {
                std::snprintf(buf, sizeof buf, " %.2f", e.after.seconds());
                s += buf;
            }
            return s;
        case K::TouchEnabled:
        case K::InfoSign:
            return s + (e.on ? " on" : " off");
        case K::MeterChanged:
            // One decimal keeps float rounding out of the text, so three units at 3.8 % read 11.4.
            std::snprintf(buf, sizeof buf, " slot %d %.1f", e.slot, static_cast<double>(e.percent));
            return s + buf;
        case K::CoinCollected:
            // An event without a reward is written with zeros instead of following a null pointer.
            std::snprintf(buf, sizeof buf, " gap %d score +%d coins +%d", e.value,
                          e.reward ? e.reward->dayScore : 0, e.reward ? e.reward->dayCoins : 0);
            return s + buf;
        default:
            break;
    }
    // Zero counts as unset, so a clock that shows 0 is written as plain "ClockShown".
    if (e.slot) s += " slot " + std::to_string(e.slot);
    if (e.place) s += " place " + std::to_string(e.place);
    if (e.value) s += " value " + std::to_string(e.value);
    return s;
}

}  // namespace daytest
