// The serving day alone, for table tests: hit tests answered from sets, random numbers from a
// list, and the events written out one a line so a row can state what it must give.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/day/ServingDay.h"

namespace daytest {

// Which hit tests answer yes; the rest say no.
struct Hits final : DayHits {
    bool atConeHotspot = false, atStickHotspot = false;
    std::set<int> containers, handles, fillPoints, tubs, lowerLayers;
    std::set<int> sticks, chocolates, stickPlaces;
    std::set<std::pair<int, int>> coneOverCustomers, stickOverCustomers;  // place, slot
    std::set<int> coneOverDustbins, stickOverDustbins;

    bool coneHotspot() const override { return atConeHotspot; }
    bool container(int p) const override { return containers.count(p) != 0; }
    bool handle(int k) const override { return handles.count(k) != 0; }
    bool fillPoint(int p) const override { return fillPoints.count(p) != 0; }
    bool tub(int k) const override { return tubs.count(k) != 0; }
    bool lowerLayer(int p) const override { return lowerLayers.count(p) != 0; }
    bool coneOverCustomer(int p, int k) const override {
        return coneOverCustomers.count({p, k}) != 0;
    }
    bool coneOverDustbin(int p) const override { return coneOverDustbins.count(p) != 0; }
    bool stickHotspot() const override { return atStickHotspot; }
    bool stick(int p) const override { return sticks.count(p) != 0; }
    bool chocolate(int k) const override { return chocolates.count(k) != 0; }
    bool stickPlace(int p) const override { return stickPlaces.count(p) != 0; }
    bool stickOverCustomer(int p, int k) const override {
        return stickOverCustomers.count({p, k}) != 0;
    }
    bool stickOverDustbin(int p) const override { return stickOverDustbins.count(p) != 0; }
};

// Random numbers from a list, then 0.
struct Dice final : DayRandom {
    std::deque<std::uint32_t> numbers;
    std::uint32_t next() override {
        if (numbers.empty()) return 0;
        std::uint32_t n = numbers.front();
        numbers.pop_front();
        return n;
    }
};

// "Kind slot N place N value N ..." with only the fields that kind uses.
std::string describe(const DayEvent& e);

struct Recorder final : DaySink {
    std::vector<std::string> lines;
    void onDayEvent(const DayEvent& e) override { lines.push_back(describe(e)); }
};

// One day with its fakes; `open` runs the set-up and the opening of the machine.
struct Day {
    Hits hits;
    Dice dice;
    Recorder events;
    ServingDay day;
    explicit Day(const DayRules& rules) : day(rules, events, dice) {}

    void open(int dayNumber = 4, int secondsOfDay = 43200) {
        day.start(dayNumber, secondsOfDay);
        day.openMachine();
        events.lines.clear();
    }
    // Slot k's customer orders: random numbers for the kind (with sticks), the bubble and the
    // order, then the events it gave are dropped.
    void order(int k, std::vector<std::uint32_t> numbers) {
        dice.numbers.assign(numbers.begin(), numbers.end());
        day.fire(DayTimer::OnChar_Item, k);
        events.lines.clear();
    }
    // The events of one command.
    template <class F>
    std::vector<std::string> after(F command) {
        events.lines.clear();
        command();
        return events.lines;
    }
};

}  // namespace daytest
