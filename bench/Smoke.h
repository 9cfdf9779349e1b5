// The test command runs every benchmark once under the sanitizers, so one that crashes fails
// the tests (GELARION_BENCH_SMOKE set, see CMakeLists.txt). Benchmarks that fix their own
// iteration or repetition counts take them through here.
#pragma once

#include <cstdlib>

namespace bench {

inline bool smokeRun() {
    static const bool smoke = std::getenv("GELARION_BENCH_SMOKE") != nullptr;
    return smoke;
}

// `n` normally, 1 in the smoke run.
inline int counted(int n) {
    return smokeRun() ? 1 : n;
}

}  // namespace bench
