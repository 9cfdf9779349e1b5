// The scripted player: plays a first-machine day through the headless runner by touches
// alone and checks what the day stored.
//   serving_player GELARION play DAY SEED   pass the day; check day number, coins and score
//   serving_player GELARION idle DAY SEED   touch nothing; the day is lost at 00:00
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "ConeStrategy.h"
#include "LowerConeStrategy.h"
#include "Navigator.h"
#include "RewardLedger.h"
#include "RunnerClient.h"

using namespace player;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

std::map<std::string, std::string> storedValues(RunnerClient& runner) {
    std::map<std::string, std::string> out;
    for (const std::string& line : runner.send("store")) {
        auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// Seconds the day lasts from the scene's set-up: opening 6.5 s, first tick a second later.
double dayLength(int day) {
    constexpr double kFirstDaysSeconds[] = {55, 80, 120};
    return 7.5 + (day >= 1 && day <= 3 ? kFirstDaysSeconds[day - 1] : 40.0 * day);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s GELARION play|idle DAY SEED\n", argv[0]);
        return 2;
    }
    std::string exe = argv[1], mode = argv[2];
    int day = std::atoi(argv[3]);
    std::string seed = argv[4];
    RunnerClient runner(
        exe, {"--seed", seed, "--clock", "12:00:00", "--set", "IsFirstTime=true", "--set",
              "showInstruction=true", "--set", "M1_DayNumber=" + std::to_string(day), "--set",
              "valuecoin=0", "--set", "scorevalue=0"});
    try {
        double setUp = openFirstMachineDay(runner, day <= 3 ? "Screen1Pre" : "Screen1");
        check(setUp >= 0, "the day scene opened");
        if (setUp < 0) return 1;
        RewardLedger ledger(setUp);
        if (mode == "idle") {
            runner.wait(dayLength(day) + 1.5 - (runner.now() - setUp));
            SceneView v = look(runner);
            const SeenNode* panel = v.find("alertPanel");
            check(panel && panel->what == "Alert_Game_Over_1_1-ipad.png",
                  "the game-over alert shows");
            const SeenNode* clock = v.find("clockLabel");
            check(clock && clock->what == "00:00", "the clock reads 00:00");
            auto stored = storedValues(runner);
            check(stored["M1_DayNumber"] == std::to_string(day), "the day number is unchanged");
        } else {
            // The first three days' orders are by the lower cream alone.
            DayOutcome out = day <= 3 ? LowerConeStrategy(runner, ledger).play(dayLength(day) + 3)
                                      : ConeStrategy(runner, ledger).play(dayLength(day) + 3);
            std::printf("served %d, collected %zu coins\n", out.serves, ledger.gaps().size());
            check(out.alertShown && out.alertPanel == "BG_Alert_Level_Completed_1_1-ipad.png",
                  "the level-completed alert shows");
            auto stored = storedValues(runner);
            int nextDay = day < 15 ? day + 1 : 1;
            check(
                stored["M1_DayNumber"] == std::to_string(nextDay),
                "M1_DayNumber=" + stored["M1_DayNumber"] + ", expected " + std::to_string(nextDay));
            if (day == 15) check(stored["MachineStatus"] == "true", "the second machine opened");
            check(stored["valuecoin"] == std::to_string(ledger.coins()),
                  "valuecoin=" + stored["valuecoin"] + ", expected " +
                      std::to_string(ledger.coins()));
            check(stored["scorevalue"] == std::to_string(ledger.score()),
                  "scorevalue=" + stored["scorevalue"] + ", expected " +
                      std::to_string(ledger.score()));
        }
    } catch (const std::exception& e) {
        check(false, e.what());
    }
    return failures == 0 ? 0 : 1;
}
