#include "SceneCycle.h"

#include <array>

#include "Dice.h"
#include "MemoryProbe.h"
#include "Monkey.h"
#include "ScriptedGame.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

namespace stress {

namespace {

struct Visit {
    void (*open)();
    // The day a day scene plays: the stored day is set to this before it opens.
    const char* dayKey;
    int firstDay, lastDay;
};

constexpr std::array<Visit, 7> kEveryScene{{
    {&SceneManager::OnMainMenu, nullptr, 0, 0},
    {&SceneManager::OnChooseBunch, nullptr, 0, 0},
    {&SceneManager::OnInstruction, nullptr, 0, 0},
    {&SceneManager::OnHelp, nullptr, 0, 0},
    {&SceneManager::OnScreen1, progress::kM1DayNumber, 4, 15},
    {&SceneManager::OnScreen1Pre, progress::kM1DayNumber, 1, 3},
    {&SceneManager::OnScreen2, progress::kM2DayNumber, 16, 30},
}};

// Frames a visit lasts, chosen by cycle and scene: from a single frame to past the first order.
constexpr std::array<int, 8> kVisitFrames{1, 2, 31, 95, 240, 400, 560, 700};

// A fresh main menu after its retired nodes are gone: the same state at every measurement.
void quietPoint(ScriptedGame& game) {
    SceneManager::OnMainMenu();
    game.waitFrames(2);
}

}  // namespace

CycleFigures cycleScenes(int cycles, int warmUpCycles, std::uint64_t seed) {
    CycleFigures f;
    f.cycles = cycles;
    GameSetup setup;
    setup.seed = static_cast<std::uint32_t>(seed);
    setup.sets = {{progress::kIsFirstTime, true}, {progress::kMachineStatus, true}};
    ScriptedGame game(setup);
    game.stopRecording();
    game.boot();
    Dice dice(seed);
    Monkey monkey(game, dice);
    for (int c = 0; c < cycles; ++c) {
        if (c == warmUpCycles) {
            quietPoint(game);
            f.heapAfterWarmUp = heapInUse();
            f.residentAfterWarmUpKiB = residentKiB();
        }
        for (std::size_t s = 0; s < kEveryScene.size(); ++s) {
            const Visit& v = kEveryScene[s];
            monkey.liftFinger();
            if (v.dayKey) {
                int span = v.lastDay - v.firstDay + 1;
                game.store().setInt(v.dayKey, v.firstDay + (c + static_cast<int>(s)) % span);
            }
            v.open();
            int frames = kVisitFrames[(static_cast<std::size_t>(c) * 3 + s) % kVisitFrames.size()];
            game.waitFrames(frames / 2 + 1);
            if (frames > 30)
                for (int g = 0; g < 2; ++g) monkey.gesture();
            game.waitFrames(frames / 2);
            ++f.visits;
        }
    }
    monkey.liftFinger();
    quietPoint(game);
    f.heapAtEnd = heapInUse();
    f.residentAtEndKiB = residentKiB();
    f.frames = game.framesRun();
    f.events = game.events();
    return f;
}

}  // namespace stress
