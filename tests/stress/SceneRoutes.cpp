#include "SceneRoutes.h"

#include <array>
#include <cstdint>
#include <limits>

#include "game/shell/Progress.h"

using namespace engine;

namespace stress {

namespace {

constexpr int kFramesPerSecond = 60;
// Sessions that start from a hostile store (extremes and out-of-range values in every key).
constexpr int kHostileStorePercent = 25;
// The window sizes sessions run on; most on the design size.
constexpr std::array<Size, 5> kWindows{
    {{1024, 768}, {1136, 640}, {768, 1024}, {2048, 1536}, {480, 320}}};

void set(GameSetup& s, const char* key, SettingValue v);

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A store a hostile hand edited: every int key at an extreme of the type or just outside its
// range (bool keys hold true or false, as a replay's --set can say). The route then sets only
// what leads into its scene; everything else stays hostile.
void hostileStore(Dice& dice, GameSetup& s) {
    namespace p = progress;
    struct IntKey {
        const char* key;
        std::int32_t below, above;  // just outside its range (the largest int: no upper bound)
    };
    constexpr IntKey kInts[] = {
        {p::kValueCoin, -1, kIntMax},
        {p::kScoreValue, -1, kIntMax},
        {p::kM1DayNumber, p::kFirstMachineFirstDay - 1, p::kFirstMachineLastDay + 1},
        {p::kM2DayNumber, p::kSecondMachineFirstDay - 1, p::kSecondMachineLastDay + 1},
        {p::kIsFirstAttttttt, -1, 2},
        {p::kBgno, -1, p::kLastBackground + 1}};
    for (const IntKey& k : kInts) {
        const std::int32_t choices[] = {kIntMin, kIntMax, kIntMax - 3, k.below, k.above};
        set(s, k.key, choices[dice.below(static_cast<int>(std::size(choices)))]);
    }
}

void common(Dice& dice, GameSetup& s) {
    s.window = dice.percent(60) ? kWindows[0] : kWindows[dice.below(kWindows.size())];
    s.seed = static_cast<std::uint32_t>(dice.next());
    // Now and then close to midnight, where the coin gap wraps.
    s.clock = dice.percent(10)
                  ? TimeOfDay{23, 58, dice.between(0, 59)}
                  : TimeOfDay{dice.between(0, 23), dice.between(0, 59), dice.between(0, 59)};
    namespace p = progress;
    s.sets = {
        {p::kIsFirstTime, true},
        {p::kValueCoin, dice.percent(15) ? dice.between(4900, 6000) : dice.between(0, 4000)},
        {p::kScoreValue, dice.between(0, 100000)},
        {p::kM1DayNumber, dice.between(p::kFirstMachineFirstDay, p::kFirstMachineLastDay)},
        {p::kM2DayNumber, dice.between(p::kSecondMachineFirstDay, p::kSecondMachineLastDay)},
        {p::kMachineStatus, dice.percent(50)},
        {p::kSoundOn, dice.percent(70)},
        {p::kIsFirstAttttttt, dice.below(2)},
        {p::kShowInstruction, dice.percent(50)},
        {p::kTurnShow, dice.percent(50)},
        {p::kBgno, dice.between(0, p::kLastBackground)},
    };
    if (dice.percent(kHostileStorePercent)) hostileStore(dice, s);
}

void set(GameSetup& s, const char* key, SettingValue v) {
    for (auto& kv : s.sets)
        if (kv.first == key) kv.second = v;
}

void seconds(ScriptedGame& game, double s) {
    game.waitFrames(static_cast<std::int64_t>(s * kFramesPerSecond + 0.5));
}

// Play, then the machine choice until its cards stand still.
void toMachineChoice(ScriptedGame& game, Dice& dice, bool settle) {
    seconds(game, 0.5 + dice.below(20) / 10.0);
    tapNode(game, "playButton");
    seconds(game, settle ? 3.2 : 1.6);
}

}  // namespace

bool tapNode(ScriptedGame& game, const std::string& name) {
    Node* n = game.node(name);
    if (!n) return false;
    Vec2 p = game.centreOf(*n);
    game.down(p);
    game.up(p);
    return true;
}

std::span<const SceneRoute> sceneRoutes() {
    static const std::array<SceneRoute, 7> routes{{
        {"MainMenu", [](Dice& d, GameSetup& s) { common(d, s); },
         [](ScriptedGame& g, Dice& d) { seconds(g, d.below(30) / 10.0); }},
        {"ChooseBunch", [](Dice& d, GameSetup& s) { common(d, s); },
         [](ScriptedGame& g, Dice& d) { toMachineChoice(g, d, false); }},
        {"Instruction",
         [](Dice& d, GameSetup& s) {
             common(d, s);
             set(s, progress::kShowInstruction, false);
         },
         [](ScriptedGame& g, Dice& d) {
             toMachineChoice(g, d, true);
             tapNode(g, "card1");
             seconds(g, 0.6);
         }},
        {"Help",
         [](Dice& d, GameSetup& s) {
             common(d, s);
             set(s, progress::kShowInstruction, false);
             set(s, progress::kTurnShow, false);
         },
         [](ScriptedGame& g, Dice& d) {
             toMachineChoice(g, d, true);
             tapNode(g, "card1");
             seconds(g, 0.6);
             tapNode(g, "nextButton");
         }},
        {"Screen1",
         [](Dice& d, GameSetup& s) {
             common(d, s);
             set(s, progress::kShowInstruction, true);
             // The last day more often: winning it opens day 1 and the candy machine.
             set(s, progress::kM1DayNumber,
                 d.percent(25) ? progress::kFirstMachineLastDay
                               : d.between(4, progress::kFirstMachineLastDay));
         },
         [](ScriptedGame& g, Dice& d) {
             toMachineChoice(g, d, true);
             tapNode(g, "card1");
         }},
        {"Screen1Pre",
         [](Dice& d, GameSetup& s) {
             common(d, s);
             set(s, progress::kShowInstruction, true);
             set(s, progress::kM1DayNumber, d.between(1, progress::kPreDaysLast));
         },
         [](ScriptedGame& g, Dice& d) {
             toMachineChoice(g, d, true);
             tapNode(g, "card1");
         }},
        {"Screen2",
         [](Dice& d, GameSetup& s) {
             common(d, s);
             set(s, progress::kMachineStatus, true);
             // The last day more often: winning it plays the all-days ending.
             if (d.percent(25)) set(s, progress::kM2DayNumber, progress::kSecondMachineLastDay);
         },
         [](ScriptedGame& g, Dice& d) {
             toMachineChoice(g, d, true);
             tapNode(g, "card2");
         }},
    }};
    return routes;
}

const SceneRoute* routeTo(std::string_view scene) {
    for (const SceneRoute& r : sceneRoutes())
        if (scene == r.scene) return &r;
    return nullptr;
}

}  // namespace stress
