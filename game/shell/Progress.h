// Saved progress: the eleven settings keys with their types, and the rules that move the day
// numbers on and open the second machine. Values are read from the store when needed and
// written back at once; nothing here caches a key.
#pragma once

#include <optional>
#include <span>
#include <string_view>

struct GameContext;

namespace progress {

inline constexpr const char* kIsFirstTime = "IsFirstTime";
inline constexpr const char* kValueCoin = "valuecoin";
inline constexpr const char* kScoreValue = "scorevalue";
inline constexpr const char* kM1DayNumber = "M1_DayNumber";
inline constexpr const char* kM2DayNumber = "M2_DayNumber";
inline constexpr const char* kMachineStatus = "MachineStatus";
inline constexpr const char* kSoundOn = "SoundOn";
inline constexpr const char* kIsFirstAttttttt = "IsFirstAttttttt";
inline constexpr const char* kShowInstruction = "showInstruction";
inline constexpr const char* kTurnShow = "TurnShow";
inline constexpr const char* kBgno = "BGNO";

enum class KeyType { Bool, Int };
struct Key {
    const char* name;
    KeyType type;
};
std::span<const Key> keys();
std::optional<KeyType> typeOf(std::string_view name);

inline constexpr int kFirstMachineFirstDay = 1;
inline constexpr int kFirstMachineLastDay = 15;
inline constexpr int kSecondMachineFirstDay = 16;
inline constexpr int kSecondMachineLastDay = 30;
inline constexpr int kUnlockCoins = 5000;
inline constexpr int kPreDaysLast = 3;     // days 1 to 3 play without upper creams
inline constexpr int kLastBackground = 4;  // the serving backgrounds shipped: 1 to 4

// The first-run defaults of the launch: written once, when IsFirstTime reads false.
void writeFirstRunDefaults(const GameContext& game);

// The stored day of each machine. A value outside the machine's days reads as its first day,
// and is written back repaired (logged once).
int firstMachineDay(const GameContext& game);
int secondMachineDay(const GameContext& game);

// The coin balance and the score: never below 0 (a lower stored value reads as 0, written back
// and logged once). Additions stop at the largest int and never wrap.
int coins(const GameContext& game);
int score(const GameContext& game);
void addCoins(const GameContext& game, int amount);
void addScore(const GameContext& game, int amount);

// The stored serving background: 0 (the scene's own) or a picture shipped. Any other value reads
// as 0, written back and logged once.
int backgroundNumber(const GameContext& game);

// The main menu's first-open flag, 0 or 1; any other value counts as set and reads as 1.
int firstOpenFlag(const GameContext& game);

// A passed day on the first machine: the next day, or after the last day the second machine
// opens and the first starts over.
void advanceFirstMachineDay(const GameContext& game);
// A passed day on the second machine: the next day, or after the last the all-days ending
// (sound and message) and day 16 again.
void advanceSecondMachineDay(const GameContext& game);

// The second machine may be entered: unlocked by the last first-machine day, or by coins.
bool secondMachineOpen(const GameContext& game);

// The main menu's first open: the flag set and the music on.
void markFirstOpen(const GameContext& game);
// The music switch; a change is flushed to disk at once.
bool soundOn(const GameContext& game);
void setSoundOn(const GameContext& game, bool on);
// The instruction page and the guided demo are shown once: each returns whether it had been
// shown before, and marks it shown.
bool takeInstructionShown(const GameContext& game);
bool takeDemoShown(const GameContext& game);

}  // namespace progress
