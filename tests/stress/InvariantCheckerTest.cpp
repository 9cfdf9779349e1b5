// The monkey's rules catch what they are for: scene changes off the navigation graph or
// against the stored day, and serving state broken on purpose through the test accessor.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "InvariantChecker.h"
#include "NavigationRules.h"
#include "engine/core/Sprite.h"
#include "game/candy/Screen2.h"
#include "game/shell/SceneManager.h"
#include "tests/game/serving/ServingTestSupport.h"

using namespace engine;

namespace stress {
namespace {

GameSetup storeWith(std::vector<std::pair<std::string, SettingValue>> sets) {
    GameSetup s;
    s.sets = {{"IsFirstTime", true}, {"IsFirstAttttttt", 1}};
    s.sets.insert(s.sets.end(), sets.begin(), sets.end());
    return s;
}

// One run of made-up scene lines, the stored values it is judged against and the exact text
// expected back.
struct NavigationCase {
    const char* name;
    std::vector<TraceEvent> lines;
    std::vector<std::pair<std::string, SettingValue>> sets;
    std::string broken;  // "" when every line is allowed
};

// The checker's verdict on a run of scene lines, against a booted game's store.
std::string verdict(const NavigationCase& c) {
    // The game supplies the store and a running scene; the scene lines are not its own. A new
    // checker starts each case from "launch".
    ScriptedGame game(storeWith(c.sets));
    game.boot();
    InvariantChecker checker;
    // Each line goes in as a frame of its own, and the first broken rule ends the run. Lines after
    // it are never judged, as with Screen1Pre following Screen1 on day 1.
    for (const TraceEvent& e : c.lines)
        if (std::string why = checker.afterFrame(game, {e}); !why.empty()) return why;
    return "";
}

TEST(InvariantChecker, SceneLinesFollowTheNavigationGraph) {
    const TraceEvent menu{"scene", "MainMenu"}, choose{"scene", "ChooseBunch"};
    const TraceEvent slide{"transition", "Instruction"};
    // The two coin cases fix the unlocking limit: with MachineStatus false, 4999 coins are refused
    // and 5000 let Screen2 open. In the first slide cut short, the return to MainMenu is judged
    // from ChooseBunch, which is still running, because Instruction itself has no way to the
    // title.
    const NavigationCase cases[] = {
        {"menus to a day", {menu, choose, {"scene", "Screen1"}}, {{"M1_DayNumber", 5}}, ""},
        {"instruction slide, then the demo",
         {menu, choose, slide, {"scene", "Instruction"}, {"scene", "Help"}},
         {},
         ""},
        {"a slide cut short from the machine choice", {menu, choose, slide, menu}, {}, ""},
        {"a slide cut short from the page sliding in",
         {menu, choose, slide, {"scene", "Help"}},
         {},
         ""},
        {"Screen1 with day 1 stored",
         {menu, choose, {"scene", "Screen1"}, {"scene", "Screen1Pre"}},
         {{"M1_DayNumber", 1}},
         "Screen1 opened with M1_DayNumber 1"},
        {"title straight to the candy machine",
         {menu, {"scene", "Screen2"}},
         {{"MachineStatus", true}},
         "scene change MainMenu -> Screen2"},
        {"launch into the machine choice", {choose}, {}, "scene change launch -> ChooseBunch"},
        {"demo straight to the title",
         {menu, choose, slide, {"scene", "Instruction"}, {"scene", "Help"}, menu},
         {},
         "scene change Help -> MainMenu"},
        {"the wrong first-machine scene",
         {menu, choose, {"scene", "Screen1Pre"}},
         {{"M1_DayNumber", 5}},
         "Screen1Pre opened with M1_DayNumber 5"},
        {"the candy machine while locked",
         {menu, choose, {"scene", "Screen2"}},
         {{"MachineStatus", false}, {"valuecoin", 4999}},
         "Screen2 opened while the candy machine is locked"},
        {"the candy machine by coins",
         {menu, choose, {"scene", "Screen2"}},
         {{"MachineStatus", false}, {"valuecoin", 5000}},
         ""},
    };
    for (const NavigationCase& c : cases) EXPECT_EQ(verdict(c), c.broken) << c.name;
}

TEST(InvariantChecker, AMessageWithANegativeCountIsCaught) {
    ScriptedGame game(storeWith({}));
    game.boot();
    struct Case {
        const char* text;
        bool broken;
    } cases[] = {
        {"Gelarion | You need more -2147479740 coins to unlock candy machine", true},
        {"Gelarion | Total Coins=-5", true},
        {"Gelarion | You need more 5000 coins to unlock candy machine", false},
        {"Gelarion | Excellent! You have passed all Level.", false},
        {"Gelarion | - 5", false},
    };
    for (const Case& c : cases) {
        // A new checker for each text keeps the cases apart while they share one booted game. Just
        // the presence of a verdict is compared, so the texts expected to pass also need the
        // totals and the scene to be in order.
        InvariantChecker checker;
        EXPECT_EQ(!checker.afterFrame(game, {{"message", c.text}}).empty(), c.broken) << c.text;
    }
}

TEST(NavigationRules, EveryEntryPointCallIsAPair) {
    // Fixes the size of the graph, so adding or removing a pair means changing this number too.
    // The checks below show that a scene may follow itself only where that pair is listed: Screen2
    // may, Help may not.
    EXPECT_EQ(allowedChanges().size(), 25u);
    EXPECT_TRUE(changeAllowed("Screen2", "Screen2"));
    EXPECT_FALSE(changeAllowed("Screen2", "Screen1"));
    EXPECT_FALSE(changeAllowed("Help", "Help"));
    EXPECT_FALSE(changeAllowed("Instruction", "MainMenu"));
}

// A serving day at its first orders, opened directly, with a checker that has seen it whole.
class ServingRules : public ::testing::Test {
  public:
    void open(void (*entry)(), int day) {
        game.emplace(storeWith({{"M1_DayNumber", day},
                                {"M2_DayNumber", 16},
                                {"valuecoin", 100},
                                {"scorevalue", 1000}}));
        // Forgets the previous case's totals, which may be higher than the ones stored here and
        // would look like a fall.
        checker = InvariantChecker{};
        game->boot();
        // Skips the menus. The navigation rules do not object, because check() passes an empty
        // trace and so the checker sees no scene line.
        entry();
        // Until slots 1 and 2 have ordered.
        game->waitFrames(60 * 15);
        // This first check also sets the baselines: 100 coins, 1000 score and the layer's served
        // count. A failed assertion leaves open() only; the calling test still goes on.
        ASSERT_EQ(check(), "");
        ASSERT_TRUE(ServingTestAccess::slot(scene(), 1).orderActive);
    }
    // The cast is not tested, so call this only while a serving scene is the game's layer.
    ServingScene& scene() { return *dynamic_cast<ServingScene*>(game->layer()); }
    std::string check() { return checker.afterFrame(*game, {}); }

    std::optional<ScriptedGame> game;
    InvariantChecker checker;
};

TEST_F(ServingRules, BrokenStateIsCaught) {
    struct Case {
        const char* name;
        std::function<void(ServingRules&)> breakIt;
        std::string broken;
    };
    // Each case breaks one rule and leaves those checked before it intact, so the text returned is
    // the one the case is about.
    const Case cases[] = {
        {"dragCode past the cones",
         [](ServingRules& t) { ServingTestAccess::dragCode(t.scene()) = 7; },
         "dragCode 7 outside 0..6"},
        {"served count falling",
         [](ServingRules& t) {
             // The check in between is what records 3 as the last count; without it the checker
             // would never have seen the value that 2 falls from.
             ServingTestAccess::servedCount(t.scene()) = 3;
             EXPECT_EQ(t.check(), "");
             ServingTestAccess::servedCount(t.scene()) = 2;
         },
         "served count fell from 3 to 2"},
        {"stored coins falling", [](ServingRules& t) { t.game->store().setInt("valuecoin", 99); },
         "stored coins fell from 100 to 99"},
        {"stored score falling", [](ServingRules& t) { t.game->store().setInt("scorevalue", 0); },
         "stored score fell from 1000 to 0"},
        {"two customers in one slot",
         [](ServingRules& t) {
             // Bodies are counted by node name, so the name alone makes this a second customer
             // beside the one already in slot 2.
             auto body = Sprite::create("P_A_Custmer_1_1-ipad.png");
             body->setName("customerBody2");
             t.scene().addChild(std::move(body));
         },
         "2 customers in slot 2"},
        {"an active order without its meter",
         [](ServingRules& t) { t.game->node("meterBar1")->removeFromParent(); },
         "active order in slot 1 without its meter"},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, as the damage done by one would otherwise show up in the
        // next.
        open(&SceneManager::OnScreen1, 5);
        c.breakIt(*this);
        EXPECT_EQ(check(), c.broken) << c.name;
    }
}

TEST_F(ServingRules, StickDragCodesCountOnTheCandyMachineOnly) {
    open(&SceneManager::OnScreen2, 5);
    // The highest code allowed here, though a cone scene would refuse it. The two values after it
    // lie just outside either end of the range.
    ServingTestAccess::dragCode(scene()) = 12;
    EXPECT_EQ(check(), "");
    ServingTestAccess::dragCode(scene()) = 13;
    EXPECT_EQ(check(), "dragCode 13 outside 0..12");
    ServingTestAccess::dragCode(scene()) = -1;
    EXPECT_EQ(check(), "dragCode -1 outside 0..12");
}

}  // namespace
}  // namespace stress
