/*
 * Sends trace events to a single sink shared by the whole program, and drops them while none is
 * set.
 */
#include "engine/core/Trace.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
TraceSink& sinkSlot() {
    // Built on first use, so tracing works even from another file's static initialisers.
    static TraceSink sink;
    return sink;
}
}  // namespace

TraceSink setTraceSink(TraceSink sink) {
    // Hands back the previous sink so the caller can restore it.
    return std::exchange(sinkSlot(), std::move(sink));
}

void trace(std::string_view kind, std::string_view text) {
    if (auto& sink = sinkSlot()) sink(kind, text);
}

std::string traceLine(std::int64_t micros, std::string_view kind, std::string_view text) {
    char stamp[32];
    // Cuts to milliseconds without rounding: 1234567 becomes 1.234.
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(micros / 1000000),
                  static_cast<long long>((micros / 1000) % 1000));
    std::string line = stamp;
    line += kind;
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    return line;
}

}  // namespace engine
