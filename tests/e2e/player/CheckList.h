// The player's verdicts: every check prints one "ok:" or "FAILED:" line, and the program
// fails when any check did.
#pragma once

#include <cstdio>
#include <string>

namespace player {

class CheckList {
  public:
    void check(bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
        if (!ok) ++failures_;
    }
    bool allPassed() const { return failures_ == 0; }

  private:
    int failures_ = 0;
};

}  // namespace player
