// The debug log: printf-style lines with a tag, to standard error (when enabled) and to the
// trace as "log TEXT".
#pragma once

#include <cstdarg>
#include <string>

namespace engine::debuglog {

// Standard error output is on by default; the headless runner switches it off.
void setStderrEnabled(bool on);

void write(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void writev(const char* tag, const char* fmt, va_list args);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine::debuglog
