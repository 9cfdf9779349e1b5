#include "game/shell/Progress.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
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

namespace {
// A stored day outside its machine's days (a damaged or hand-edited store) would give a day
// with no clock and no target, passed at once, and could unlock the second machine. It reads as
// the machine's first day instead, written back so the scene chosen and the day played agree.
int readDay(const char* key, int first, int last) {
    int d = store().getInt(key);
    if (d >= first && d <= last) return d;
    engine::debuglog::write("progress", "%s=%d is outside days %d to %d; it is day %d again", key,
                            d, first, last, first);
    store().setInt(key, first);
    return first;
}
}  // namespace

namespace {
// Any other stored value (a damaged or hand-edited store) reads as `fallback`, is written back
// so every later read agrees, and is logged once.
int readInRange(const char* key, int lowest, int highest, int fallback) {
    int v = store().getInt(key);
    if (v >= lowest && v <= highest) return v;
    engine::debuglog::write("progress", "%s=%d is outside %d to %d; it reads as %d", key, v, lowest,
                            highest, fallback);
    store().setInt(key, fallback);
    return fallback;
}

constexpr int kMaxCount = std::numeric_limits<std::int32_t>::max();

// Counts only grow; a sum past the largest int stays there instead of wrapping.
void addCount(const char* key, int amount) {
    int old = readInRange(key, 0, kMaxCount, 0);
    std::int64_t sum = std::int64_t{old} + std::max(amount, 0);
    store().setInt(key, static_cast<int>(std::min<std::int64_t>(sum, kMaxCount)));
}
}  // namespace

int coins() {
    return readInRange(kValueCoin, 0, kMaxCount, 0);
}
int score() {
    return readInRange(kScoreValue, 0, kMaxCount, 0);
}
void addCoins(int amount) {
    addCount(kValueCoin, amount);
}
void addScore(int amount) {
    addCount(kScoreValue, amount);
}

int backgroundNumber() {
    return readInRange(kBgno, 0, kLastBackground, 0);
}

int firstOpenFlag() {
    // Set by the menu's first open; a damaged value keeps the player's sound choice.
    return readInRange(kIsFirstAttttttt, 0, 1, store().getInt(kIsFirstAttttttt) == 0 ? 0 : 1);
}

int firstMachineDay() {
    return readDay(kM1DayNumber, kFirstMachineFirstDay, kFirstMachineLastDay);
}
int secondMachineDay() {
    return readDay(kM2DayNumber, kSecondMachineFirstDay, kSecondMachineLastDay);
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
    return store().getBool(kMachineStatus) || coins() > kUnlockCoins - 1;
}

void openFirstMachineDay() {
    if (firstMachineDay() > kPreDaysLast)
        SceneManager::OnScreen1();
    else
        SceneManager::OnScreen1Pre();
}

}  // namespace progress
