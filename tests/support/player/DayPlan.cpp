// The two machines as a table: the first plays days 1 to 15, the candy machine 16 to 30 with
// the first machine's day limits; the first three days of a machine are the short ones.
#include "DayPlan.h"

#include <stdexcept>

#include "CandyStrategy.h"
#include "ConeStrategy.h"
#include "LowerConeStrategy.h"

namespace player {

namespace {

struct Machine {
    int firstDay, lastDay;
    const char* cardPicture;
    const char* firstDaysScene;
    const char* scene;
    const char* dayKey;
    // From the set-up to the clock's first tick: the opening (6.5 s on the first machine,
    // 6.0 s on the candy machine) and a second.
    double openingSeconds;
    const Strategy *firstDaysStrategy, *strategy;
    std::vector<std::string> settings;  // besides the day number, coins and score
    bool servesSticks;
    const char* settingsKept;  // why a passed day leaves them as they were; null if it need not
    StoredValue afterLastDay;  // what passing the machine's last day stores, if anything
};

constexpr int kFirstDays = 3;
constexpr double kFirstDaysSeconds[kFirstDays] = {55, 80, 120};
constexpr double kSecondsPerDay = 40;  // from the fourth day on, 40 s a day number

// Passing the first machine's last day opens the candy machine; the candy machine starts
// from a preset first-machine day, which it must never change.
// clang-format off
const Machine kMachines[] = {
    {1,  15, "Bunch_1_1-ipad.png", "Screen1Pre", "Screen1", "M1_DayNumber", 7.5,
     &kLowerConeStrategy, &kConeStrategy, {"showInstruction=true"}, false, nullptr,
     {"MachineStatus=true", "the second machine opened"}},
    {16, 30, "Bunch_1_2-ipad.png", "Screen2", "Screen2", "M2_DayNumber", 7.0,
     &kCandyStrategy, &kCandyStrategy, {"MachineStatus=true", "M1_DayNumber=9"}, true,
     "the first machine's progress is unchanged", {}},
};
// clang-format on

double limitSeconds(int machineDay) {
    return machineDay <= kFirstDays ? kFirstDaysSeconds[machineDay - 1]
                                    : kSecondsPerDay * machineDay;
}

}  // namespace

DayPlan planFor(int day) {
    for (const Machine& m : kMachines) {
        if (day < m.firstDay || day > m.lastDay) continue;
        int machineDay = day - m.firstDay + 1;
        bool firstDays = machineDay <= kFirstDays;
        DayPlan plan;
        plan.day = day;
        plan.cardPicture = m.cardPicture;
        plan.sceneName = firstDays ? m.firstDaysScene : m.scene;
        plan.dayKey = m.dayKey;
        plan.settings = {"IsFirstTime=true"};
        plan.settings.insert(plan.settings.end(), m.settings.begin(), m.settings.end());
        plan.settings.push_back(plan.dayKey + "=" + std::to_string(day));
        plan.settings.insert(plan.settings.end(), {"valuecoin=0", "scorevalue=0"});
        plan.lengthSeconds = m.openingSeconds + limitSeconds(machineDay);
        plan.nextDay = day < m.lastDay ? day + 1 : m.firstDay;
        plan.strategy = firstDays ? m.firstDaysStrategy : m.strategy;
        plan.servesSticks = m.servesSticks;
        if (m.settingsKept)
            for (const std::string& setting : m.settings)
                plan.kept.push_back({setting, m.settingsKept});
        if (day == m.lastDay && !m.afterLastDay.setting.empty())
            plan.kept.push_back(m.afterLastDay);
        return plan;
    }
    throw std::invalid_argument("no machine plays day " + std::to_string(day));
}

std::vector<std::string> runnerArgs(const DayPlan& plan, const std::string& seed) {
    std::vector<std::string> args = {"--seed", seed, "--clock", "12:00:00"};
    for (const std::string& setting : plan.settings) args.insert(args.end(), {"--set", setting});
    return args;
}

}  // namespace player
