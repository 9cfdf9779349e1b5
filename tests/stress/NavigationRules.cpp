/*
 * Holds the rules for moving between scenes: which changes may happen at all, and whether the
 * scene that opened fits the stored progress. The first check needs only the two names, the second
 * also reads the settings store, and a change has to pass both to be right.
 */
#include "NavigationRules.h"

#include <array>

#include "game/shell/Progress.h"

namespace stress {

namespace {

// Pairs run one way, so a way back needs its own entry. The array size must follow the list, since
// spare places would be filled with blank pairs.
constexpr std::array<SceneChange, 25> kChanges{{
    {"launch", "MainMenu"},        {"MainMenu", "ChooseBunch"},
    {"ChooseBunch", "MainMenu"},   {"ChooseBunch", "Instruction"},
    {"ChooseBunch", "Screen1"},    {"ChooseBunch", "Screen1Pre"},
    {"ChooseBunch", "Screen2"},    {"Instruction", "ChooseBunch"},
    {"Instruction", "Help"},       {"Instruction", "Screen1"},
    {"Instruction", "Screen1Pre"}, {"Help", "ChooseBunch"},
    {"Help", "Screen1"},           {"Help", "Screen1Pre"},
    {"Screen1", "Screen1"},        {"Screen1", "Screen1Pre"},
    {"Screen1", "MainMenu"},       {"Screen1", "ChooseBunch"},
    {"Screen1Pre", "Screen1"},     {"Screen1Pre", "Screen1Pre"},
    {"Screen1Pre", "MainMenu"},    {"Screen1Pre", "ChooseBunch"},
    {"Screen2", "Screen2"},        {"Screen2", "MainMenu"},
    {"Screen2", "ChooseBunch"},
}};

// The stored first-machine day as the game reads it: outside 1..15 it is day 1.
int storedFirstMachineDay(const engine::SettingsStore& store) {
    int d = store.getInt(progress::kM1DayNumber);
    return d < progress::kFirstMachineFirstDay || d > progress::kFirstMachineLastDay
               ? progress::kFirstMachineFirstDay
               : d;
}

}  // namespace

std::span<const SceneChange> allowedChanges() {
    return kChanges;
}

bool changeAllowed(std::string_view from, std::string_view to) {
    for (const SceneChange& c : allowedChanges())
        if (from == c.from && to == c.to) return true;
    return false;
}

std::string destinationMismatch(std::string_view from, std::string_view to,
                                const engine::SettingsStore& store) {
    int day = storedFirstMachineDay(store);
    // Days up to kPreDaysLast belong to Screen1Pre and later ones to Screen1. A stored 0 counts as
    // day 1 here.
    if (to == "Screen1" && day <= progress::kPreDaysLast)
        return "Screen1 opened with M1_DayNumber " + std::to_string(day);
    if (to == "Screen1Pre" && day > progress::kPreDaysLast)
        return "Screen1Pre opened with M1_DayNumber " + std::to_string(day);
    bool open = store.getBool(progress::kMachineStatus) ||
                store.getInt(progress::kValueCoin) >= progress::kUnlockCoins;
    // Only the way in from ChooseBunch is tested, so Screen2 reopening itself passes whatever the
    // coins are.
    if (to == "Screen2" && from == "ChooseBunch" && !open)
        return "Screen2 opened while the candy machine is locked";
    return "";
}

}  // namespace stress
