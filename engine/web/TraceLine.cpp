// Trace lines in the runner's format.
#include "engine/web/TraceLine.h"

#include <cstdio>

namespace engine::web {

std::string formatTraceLine(Ticks at, std::string_view kind, std::string_view text) {
    char time[32];
    // Whole seconds, then the milliseconds left over, padded to three digits and cut rather than
    // rounded: 1,050,999 us gives "1.050".
    std::snprintf(time, sizeof time, "%lld.%03lld", static_cast<long long>(at.us / 1000000),
                  static_cast<long long>((at.us / 1000) % 1000));
    std::string line = time;
    line += ' ';
    line += kind;
    // Without text the line ends at the kind, with no trailing space.
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    return line;
}

}  // namespace engine::web
