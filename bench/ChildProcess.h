// Runs this benchmark program again as a fresh process with other arguments and collects what
// it prints, for figures a process must measure about itself from its start (peak memory, a
// cold launch).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

struct ChildResult {
    bool ok = false;  // started and exited with status 0
    std::string output;
    // "KEY VALUE" lines of the output.
    std::map<std::string, double> values;
};

ChildResult runSelf(const std::vector<std::string>& args);
// The same with another program (a path).
ChildResult runProgram(const std::string& path, const std::vector<std::string>& args);

}  // namespace bench
