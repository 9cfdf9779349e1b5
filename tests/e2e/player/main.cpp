// The scripted player: plays a day of either machine through the headless runner by touches
// alone and checks what the day stored; the day picks the machine and the strategy.
//   serving_player GELARION play DAY SEED   pass the day; check day number, coins and score
//   serving_player GELARION idle DAY SEED   touch nothing; the day is lost at 00:00
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "CheckList.h"
#include "DayChecks.h"
#include "DayPlan.h"
#include "DayPlayer.h"
#include "Navigator.h"
#include "RewardLedger.h"
#include "RunnerClient.h"

using namespace player;

namespace {

constexpr double kAlertWaitSeconds = 1.5;  // an idle day: from 00:00 until the alert stands
constexpr double kPlayMarginSeconds = 3;   // a played day: time for the last serve's alert

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::string(argv[2]) != "play" && std::string(argv[2]) != "idle")) {
        std::fprintf(stderr, "usage: %s GELARION play|idle DAY SEED\n", argv[0]);
        return 2;
    }
    std::string exe = argv[1], mode = argv[2], seed = argv[4];
    CheckList checks;
    try {
        DayPlan plan = planFor(std::atoi(argv[3]));
        RunnerClient runner(exe, runnerArgs(plan, seed));
        double setUp = openMachineDay(runner, plan.cardPicture, plan.sceneName);
        checks.check(setUp >= 0, "the day scene " + plan.sceneName + " opened");
        if (setUp < 0) return 1;
        RewardLedger ledger(setUp);
        if (mode == "idle") {
            runner.wait(plan.lengthSeconds + kAlertWaitSeconds - (runner.now() - setUp));
            checkLostDay(checks, plan, runner);
        } else {
            DayPlayer dayPlayer(runner, ledger, *plan.strategy);
            DayOutcome out = dayPlayer.play(plan.lengthSeconds + kPlayMarginSeconds);
            std::printf("served %d (%d sticks), collected %zu coins\n", out.serves, out.stickServes,
                        ledger.gaps().size());
            checkPassedDay(checks, plan, out, ledger, runner);
        }
    } catch (const std::exception& e) {
        checks.check(false, e.what());
    }
    return checks.allPassed() ? 0 : 1;
}
