#include "engine/core/Trace.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {
TraceSink& sinkSlot() {
    static TraceSink sink;
    return sink;
}
}  // namespace

TraceSink setTraceSink(TraceSink sink) {
    return std::exchange(sinkSlot(), std::move(sink));
}

void trace(std::string_view kind, std::string_view text) {
    if (auto& sink = sinkSlot()) sink(kind, text);
}

}  // namespace engine
