// `gelarion --replay FILE`: a recorded session run again on the headless backend, printing the
// same trace lines as the session's own --trace.
#pragma once

#include <iosfwd>
#include <string>

#include "app/RunnerOptions.h"

// Returns the exit status: 0 when the replay ran to its end, 2 when the file cannot be read or
// is no whole replay (said on `errors`), 3 for a broken asset.
int runReplay(const std::string& path, const RunnerOptions& base, std::ostream& out,
              std::ostream& errors);
