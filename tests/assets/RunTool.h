// Runs a command-line tool with an argument list (no shell, so asset names with spaces stay
// one argument) and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace assettest {

struct ToolResult {
    bool started = false;  // false when the program could not be found or run
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

ToolResult runTool(const std::vector<std::string>& argv);

}  // namespace assettest
