#include "game/shell/Progress.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/services/Log.h"
#include "game/shell/GameContext.h"

namespace progress {

namespace {
engine::SettingsStore& store(const GameContext& game) {
    return game.store();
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

void writeFirstRunDefaults(const GameContext& game) {
    if (store(game).getBool(kIsFirstTime)) return;
    // One write of the four instead of four on the first launch's way to its first frame.
    engine::SettingsStore::Batch together(store(game));
    store(game).setBool(kIsFirstTime, true);
    store(game).setInt(kValueCoin, 0);
    store(game).setInt(kM1DayNumber, kFirstMachineFirstDay);
    store(game).setInt(kM2DayNumber, kSecondMachineFirstDay);
}

namespace {
// A stored day outside its machine's days (a damaged or hand-edited store) would give a day
// with no clock and no target, passed at once, and could unlock the second machine. It reads as
// the machine's first day instead, written back so the scene chosen and the day played agree.
int readDay(const GameContext& game, const char* key, int first, int last) {
    int d = store(game).getInt(key);
    if (d >= first && d <= last) return d;
    engine::debuglog::write("progress", "%s=%d is outside days %d to %d; it is day %d again", key,
                            d, first, last, first);
    store(game).setInt(key, first);
    return first;
}
}  // namespace

namespace {
// Any other stored value (a damaged or hand-edited store) reads as `fallback`, is written back
// so every later read agrees, and is logged once.
int readInRange(const GameContext& game, const char* key, int lowest, int highest, int fallback) {
    int v = store(game).getInt(key);
    if (v >= lowest && v <= highest) return v;
    engine::debuglog::write("progress", "%s=%d is outside %d to %d; it reads as %d", key, v, lowest,
                            highest, fallback);
    store(game).setInt(key, fallback);
    return fallback;
}

constexpr int kMaxCount = std::numeric_limits<std::int32_t>::max();

// Counts only grow; a sum past the largest int stays there instead of wrapping.
void addCount(const GameContext& game, const char* key, int amount) {
    int old = readInRange(game, key, 0, kMaxCount, 0);
    std::int64_t sum = std::int64_t{old} + std::max(amount, 0);
    store(game).setInt(key, static_cast<int>(std::min<std::int64_t>(sum, kMaxCount)));
}
}  // namespace

int coins(const GameContext& game) {
    return readInRange(game, kValueCoin, 0, kMaxCount, 0);
}
int score(const GameContext& game) {
    return readInRange(game, kScoreValue, 0, kMaxCount, 0);
}
void addCoins(const GameContext& game, int amount) {
    addCount(game, kValueCoin, amount);
}
void addScore(const GameContext& game, int amount) {
    addCount(game, kScoreValue, amount);
}

int backgroundNumber(const GameContext& game) {
    return readInRange(game, kBgno, 0, kLastBackground, 0);
}

int firstOpenFlag(const GameContext& game) {
    // Set by the menu's first open; a damaged value keeps the player's sound choice.
    return readInRange(game, kIsFirstAttttttt, 0, 1,
                       store(game).getInt(kIsFirstAttttttt) == 0 ? 0 : 1);
}

int firstMachineDay(const GameContext& game) {
    return readDay(game, kM1DayNumber, kFirstMachineFirstDay, kFirstMachineLastDay);
}
int secondMachineDay(const GameContext& game) {
    return readDay(game, kM2DayNumber, kSecondMachineFirstDay, kSecondMachineLastDay);
}

void advanceFirstMachineDay(const GameContext& game) {
    int d = firstMachineDay(game);
    if (d < kFirstMachineLastDay) {
        store(game).setInt(kM1DayNumber, d + 1);
    } else {
        store(game).setBool(kMachineStatus, true);
        store(game).setInt(kM1DayNumber, kFirstMachineFirstDay);
    }
}

void advanceSecondMachineDay(const GameContext& game) {
    int d = secondMachineDay(game);
    if (d < kSecondMachineLastDay) {
        store(game).setInt(kM2DayNumber, d + 1);
    } else {
        game.sound().playEffect("youhavepassedalllevels1.mp3");
        game.messages().show("Excellent! You have passed all Level.", "Gelarion");
        store(game).setInt(kM2DayNumber, kSecondMachineFirstDay);
    }
}

bool secondMachineOpen(const GameContext& game) {
    return store(game).getBool(kMachineStatus) || coins(game) > kUnlockCoins - 1;
}

void markFirstOpen(const GameContext& game) {
    store(game).setInt(kIsFirstAttttttt, 1);
    store(game).setBool(kSoundOn, true);
}

bool soundOn(const GameContext& game) {
    return store(game).getBool(kSoundOn);
}

void setSoundOn(const GameContext& game, bool on) {
    store(game).setBool(kSoundOn, on);
    store(game).flush();
}

namespace {
bool takeFlag(const GameContext& game, const char* key) {
    if (store(game).getBool(key)) return true;
    store(game).setBool(key, true);
    return false;
}
}  // namespace

bool takeInstructionShown(const GameContext& game) {
    return takeFlag(game, kShowInstruction);
}

bool takeDemoShown(const GameContext& game) {
    return takeFlag(game, kTurnShow);
}

}  // namespace progress
