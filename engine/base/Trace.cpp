#include "engine/base/Trace.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
TraceSink& sinkSlot() {
    static TraceSink sink;
    return sink;
}

// The bridge may report from other threads, so one line at a time reaches the sink. Recursive:
// a sink may itself log.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

TraceSink setTraceSink(TraceSink sink) {
    std::lock_guard lock(sinkMutex());
    return std::exchange(sinkSlot(), std::move(sink));
}

void trace(std::string_view kind, std::string_view text) {
    std::lock_guard lock(sinkMutex());
    if (auto& sink = sinkSlot()) sink(kind, text);
}

std::string traceLine(std::int64_t micros, std::string_view kind, std::string_view text) {
    char stamp[32];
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
