// The debug log: printf-style lines with a tag, to standard error (when enabled) and to the
// trace as "log TEXT".
#pragma once

#include <cstdarg>
#include <string>

namespace engine::debuglog {

// Standard error output is on by default; the headless runner switches it off.
void setStderrEnabled(bool on);

// Writes "TAG: TEXT\n" to standard error as one write, so lines from threads do not mix.
void write(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void writev(const char* tag, const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

// A line of the platform's own (a backend's device, renderer or file trouble) to standard error
// only: it is no effect of the game, and a replay on another backend would not repeat it.
void note(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// printf into a std::string, of any length.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace engine::debuglog
