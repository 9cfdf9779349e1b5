// Formats debug lines, echoes them to standard error and reports the bare text to the trace.
#include "engine/services/Log.h"

#include <atomic>
#include <cstdio>

#include "engine/base/Trace.h"

namespace engine::debuglog {

namespace {
std::atomic<bool> stderrEnabled{true};
}  // namespace

void setStderrEnabled(bool on) {
    stderrEnabled = on;
}

std::string vformat(const char* fmt, va_list args) {
    // The first pass measures, the second fills; each needs its own copy of the arguments.
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    va_list fill;
    va_copy(fill, args);
    std::vsnprintf(text.data(), text.size() + 1, fmt, fill);
    va_end(fill);
    return text;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

void writev(const char* tag, const char* fmt, va_list args) {
    // "TAG: TEXT\n" is built in one buffer per thread that keeps its capacity, so a log line
    // allocates nothing once warm. A line logged from inside the trace sink gets its own.
    thread_local std::string buffer;
    thread_local bool inUse = false;
    std::string own;
    std::string& line = inUse ? own : buffer;
    const bool outer = !inUse;
    inUse = true;

    line.assign(tag);
    line += ": ";
    const std::size_t start = line.size();
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length > 0) {
        line.resize(start + static_cast<std::size_t>(length));
        va_list fill;
        va_copy(fill, args);
        std::vsnprintf(line.data() + start, static_cast<std::size_t>(length) + 1, fmt, fill);
        va_end(fill);
    }
    line += '\n';
    if (stderrEnabled) std::fwrite(line.data(), 1, line.size(), stderr);
    trace("log", std::string_view(line).substr(start, line.size() - start - 1));
    if (outer) inUse = false;
}

void write(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writev(tag, fmt, args);
    va_end(args);
}

}  // namespace engine::debuglog

namespace engine::debuglog {

void note(const char* tag, const char* fmt, ...) {
    if (!stderrEnabled) return;
    va_list args;
    va_start(args, fmt);
    std::string line = std::string(tag) + ": " + vformat(fmt, args) + "\n";
    va_end(args);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine::debuglog
