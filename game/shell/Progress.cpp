#include "game/shell/Progress.h"

#include <array>

#include "engine/core/Engine.h"
#include "game/shell/SceneManager.h"

namespace progress {

namespace {
engine::SettingsStore& store() {
    return engine::Engine::current().store();
}

constexpr std::array<Key, 11> kKeys{{{kIsFirstTime, KeyType::Bool},
                                     {kValueCoin, KeyType::Int},
                                     {kScoreValue, KeyType::Int},
                                     {kM1DayNumber, KeyType::Int},
                                     {kM2DayNumber, KeyType::Int},
                                     {kMachineStatus, KeyType::Bool},
                                     {kSoundOn, KeyType::Bool},
                                     {kIsFirstAttttttt, KeyType::Int},
                                     {kShowInstruction, KeyType::Bool},
                                     {kTurnShow, KeyType::Bool},
                                     {kBgno, KeyType::Int}}};
}  // namespace

std::span<const Key> keys() {
    return kKeys;
}

std::optional<KeyType> typeOf(std::string_view name) {
    for (const Key& k : kKeys)
        if (name == k.name) return k.type;
    return std::nullopt;
}

void writeFirstRunDefaults() {
    if (store().getBool(kIsFirstTime)) return;
    store().setBool(kIsFirstTime, true);
    store().setInt(kValueCoin, 0);
    store().setInt(kM1DayNumber, kFirstMachineFirstDay);
    store().setInt(kM2DayNumber, kSecondMachineFirstDay);
}

int firstMachineDay() {
    return store().getInt(kM1DayNumber);
}
int secondMachineDay() {
    return store().getInt(kM2DayNumber);
}

void advanceFirstMachineDay() {
    int d = firstMachineDay();
    if (d < kFirstMachineLastDay) {
        store().setInt(kM1DayNumber, d + 1);
    } else {
        store().setBool(kMachineStatus, true);
        store().setInt(kM1DayNumber, kFirstMachineFirstDay);
    }
}

void advanceSecondMachineDay() {
    auto& e = engine::Engine::current();
    int d = secondMachineDay();
    if (d < kSecondMachineLastDay) {
        store().setInt(kM2DayNumber, d + 1);
    } else {
        e.sound().playEffect("youhavepassedalllevels1.mp3");
        e.messageBox().show("Excellent! You have passed all Level.", "Gelarion");
        store().setInt(kM2DayNumber, kSecondMachineFirstDay);
    }
}

bool secondMachineOpen() {
    return store().getBool(kMachineStatus) || store().getInt(kValueCoin) > kUnlockCoins - 1;
}

void openFirstMachineDay() {
    if (firstMachineDay() > kPreDaysLast)
        SceneManager::OnScreen1();
    else
        SceneManager::OnScreen1Pre();
}

}  // namespace progress
