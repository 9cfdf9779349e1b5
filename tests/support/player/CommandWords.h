// A point as the runner's touch commands write it: "X Y" with two decimals. The end-to-end
// player sends it, the stress tests write it into the scripts they keep for replaying.
#pragma once

#include <cstdio>
#include <string>

namespace player {

inline std::string pointWords(float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %.2f", static_cast<double>(x), static_cast<double>(y));
    return buf;
}

}  // namespace player
