// Coins and score are checked against the ledger the player kept from the collections it saw,
// not against numbers taken from the game.
#include "DayChecks.h"

#include <map>
#include <string>

#include "SceneView.h"

namespace player {

namespace {

// Cuts each line at its first "=", so a value may itself hold one; lines without it are skipped,
// and a repeated key keeps its last value.
std::map<std::string, std::string> storedValues(RunnerClient& runner) {
    std::map<std::string, std::string> out;
    for (const std::string& line : runner.send("store")) {
        auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// Compares as text, so "7" and "07" differ. A key absent from the store reads as empty and is
// added to the map, which is why the map is not const.
void checkStored(CheckList& checks, std::map<std::string, std::string>& stored,
                 const std::string& key, const std::string& expected, const std::string& why = "") {
    checks.check(stored[key] == expected, key + "=" + stored[key] + ", expected " + expected +
                                              (why.empty() ? "" : ": " + why));
}

}  // namespace

void checkPassedDay(CheckList& checks, const DayPlan& plan, const DayOutcome& outcome,
                    const RewardLedger& ledger, RunnerClient& runner) {
    // Both kinds are proved by a strict range: with 5 serves, 1 to 4 must be sticks.
    if (plan.servesSticks)
        checks.check(outcome.stickServes > 0 && outcome.stickServes < outcome.serves,
                     "both cones and sticks were served");
    checks.check(
        outcome.alertShown && outcome.alertPanel == "BG_Alert_Level_Completed_1_1-ipad.png",
        "the level-completed alert shows");
    // One reading of the store serves all the comparisons below, so they judge the same state.
    auto stored = storedValues(runner);
    checkStored(checks, stored, plan.dayKey, std::to_string(plan.nextDay));
    // Each kept setting is written as key=value and must still hold that value after the day.
    for (const StoredValue& kept : plan.kept) {
        auto eq = kept.setting.find('=');
        checkStored(checks, stored, kept.setting.substr(0, eq), kept.setting.substr(eq + 1),
                    kept.why);
    }
    checkStored(checks, stored, "valuecoin", std::to_string(ledger.coins()));
    checkStored(checks, stored, "scorevalue", std::to_string(ledger.score()));
}

void checkLostDay(CheckList& checks, const DayPlan& plan, RunnerClient& runner) {
    SceneView view = runner.look();
    const SeenNode* panel = view.find("alertPanel");
    // A missing panel gives a failed check instead of a null access, and the checks after it still
    // run.
    checks.check(panel && panel->what == "Alert_Game_Over_1_1-ipad.png",
                 "the game-over alert shows");
    const SeenNode* clock = view.find("clockLabel");
    checks.check(clock && clock->what == "00:00", "the clock reads 00:00");
    auto stored = storedValues(runner);
    // A passed day expects the plan's next day under this key; a lost one expects the same day
    // again.
    checks.check(stored[plan.dayKey] == std::to_string(plan.day), "the day number is unchanged");
}

}  // namespace player
