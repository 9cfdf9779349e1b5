// The day's events on the scene: timers run under their own scheduler keys and fire back into
// the day; everything else goes to the part of the scene that shows it.
#include "game/serving/ServingScene.h"

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The scheduler key: the numbered families carry their slot.
std::string timerKey(DayTimer t, int slot) {
    // Slots count from 1, so 0 marks a timer without a slot, which uses the bare name. The number
    // keeps the timers of different customers from sharing a key.
    return slot > 0 ? numberedKey(timerName(t), slot) : std::string(timerName(t));
}

}  // namespace

void ServingScene::runTimer(const DayEvent& e) {
    // Timer and slot are copied out because the lambdas below run later, when the event they came
    // from may be gone.
    DayTimer t = e.timer;
    int k = e.slot;
    switch (e.kind) {
        case DayEvent::Kind::Schedule:
            // The alert is the one timer that ends in the scene itself; the others go back into
            // the day through fire.
            if (t == DayTimer::OnAlert)
                scheduleOnce(timerKey(t, k), e.after, [this] { OnAlert(); });
            else
                scheduleOnce(timerKey(t, k), e.after, [this, t, k] { day_.fire(t, k); });
            break;
        case DayEvent::Kind::Repeat:
            schedule(timerKey(t, k), e.after, [this, t, k](float) { day_.fire(t, k); });
            break;
        case DayEvent::Kind::Unschedule:
            unschedule(timerKey(t, k));
            break;
        default:
            // onDayEvent sends only StopAllTimers this way. It clears the scene's whole scheduler,
            // including callbacks the day never asked for, such as Start.
            unscheduleAllCallbacks();
            break;
    }
}

void ServingScene::onDayEvent(const DayEvent& e) {
    using K = DayEvent::Kind;
    switch (e.kind) {
        case K::Schedule:
        case K::Repeat:
        case K::Unschedule:
        case K::StopAllTimers:
            runTimer(e);
            break;
        case K::TouchEnabled:
            TouchEnable(e.on);
            break;
        case K::CustomerArrives:
            OnCharacter(e.slot);
            break;
        case K::OrderShown:
            showOrder(e.slot, e.value);
            break;
        case K::MeterStarted:
            showMeter(e.slot);
            break;
        case K::MeterChanged:
            // A slot without a bar on screen has an empty reference, so a meter change for it is
            // ignored.
            if (const auto& bar = pics_.slot(e.slot).meterBar) bar->setPercentage(e.percent);
            break;
        case K::CustomerLeft:
        case K::SlotCleared:
            removeSlotPictures(e.slot);
            break;
        case K::CoinDropped:
            dropCoin(e.slot);
            break;
        case K::InfoSign:
            showInfoSign(e.on);
            break;
        case K::CoinCollected:
            showCoinCollected(e);
            break;
        case K::ClockShown:
            Update_Timer(e.value);
            break;
        case K::ClockWarning:
            game().sound().playEffect("SelectTool.mp3");
            break;
        case K::DayPassed:
            endDayPassed();
            break;
        case K::DayLost:
            endDayLost();
            break;
        case K::StickOut:
        case K::StickPicked:
        case K::StickCoated:
        case K::StickRaised:
        case K::StickFollows:
        case K::StickDiscarded:
        case K::StickBack:
        case K::StickCleared:
            // Only a scene built with a side station shows stick events; for the others they have
            // no effect.
            if (station_) station_->show(e, *this);
            break;
        default:
            // Any kind not listed above is taken as a cone event, so a new kind of event needs its
            // own case or it ends up in showPlaceEvent.
            showPlaceEvent(e);
            break;
    }
}
