// What a day must leave behind, read back from the screen and the store: a passed day's
// alert, next day number, coins and score; a lost day's game-over alert at 00:00.
#pragma once

#include "CheckList.h"
#include "DayPlan.h"
#include "DayPlayer.h"
#include "RewardLedger.h"
#include "RunnerClient.h"

namespace player {

void checkPassedDay(CheckList& checks, const DayPlan& plan, const DayOutcome& outcome,
                    const RewardLedger& ledger, RunnerClient& runner);
void checkLostDay(CheckList& checks, const DayPlan& plan, RunnerClient& runner);

}  // namespace player
