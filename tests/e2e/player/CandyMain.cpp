// The scripted player on the candy machine: plays a second-machine day through the headless
// runner by touches alone and checks what the day stored.
//   candy_player GELARION DAY SEED   pass the day; check the day number, coins and score, and
//                                    that the first machine's progress is left as it was
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "CandyStrategy.h"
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

// Seconds the day lasts from the scene's set-up: opening 6.0 s, first tick a second later;
// day d has the first machine's limit of day d - 15.
double dayLength(int day) {
    constexpr double kFirstDaysSeconds[] = {55, 80, 120};
    int d = day - 15;
    return 7.0 + (d >= 1 && d <= 3 ? kFirstDaysSeconds[d - 1] : 40.0 * d);
}

constexpr const char* kFirstMachineDay = "9";  // preset, and never changed by this machine

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GELARION DAY SEED\n", argv[0]);
        return 2;
    }
    std::string exe = argv[1];
    int day = std::atoi(argv[2]);
    std::string seed = argv[3];
    RunnerClient runner(
        exe,
        {"--seed", seed, "--clock", "12:00:00", "--set", "IsFirstTime=true", "--set",
         "MachineStatus=true", "--set", std::string("M1_DayNumber=") + kFirstMachineDay, "--set",
         "M2_DayNumber=" + std::to_string(day), "--set", "valuecoin=0", "--set", "scorevalue=0"});
    try {
        double setUp = openSecondMachineDay(runner);
        check(setUp >= 0, "the candy machine's day opened");
        if (setUp < 0) return 1;
        RewardLedger ledger(setUp);
        CandyStrategy strategy(runner, ledger);
        DayOutcome out = strategy.play(dayLength(day) + 3);
        std::printf("served %d (%d sticks), collected %zu coins\n", out.serves,
                    strategy.stickServes(), ledger.gaps().size());
        check(strategy.stickServes() > 0 && strategy.stickServes() < out.serves,
              "both cones and sticks were served");
        check(out.alertShown && out.alertPanel == "BG_Alert_Level_Completed_1_1-ipad.png",
              "the level-completed alert shows");
        auto stored = storedValues(runner);
        int nextDay = day < 30 ? day + 1 : 16;
        check(stored["M2_DayNumber"] == std::to_string(nextDay),
              "M2_DayNumber=" + stored["M2_DayNumber"] + ", expected " + std::to_string(nextDay));
        check(stored["valuecoin"] == std::to_string(ledger.coins()),
              "valuecoin=" + stored["valuecoin"] + ", expected " + std::to_string(ledger.coins()));
        check(
            stored["scorevalue"] == std::to_string(ledger.score()),
            "scorevalue=" + stored["scorevalue"] + ", expected " + std::to_string(ledger.score()));
        check(stored["M1_DayNumber"] == kFirstMachineDay && stored["MachineStatus"] == "true",
              "the first machine's progress is unchanged");
    } catch (const std::exception& e) {
        check(false, e.what());
    }
    return failures == 0 ? 0 : 1;
}
