// The observable-effect sink. Engine services report what a player or host would notice (a scene
// change, a sound, a message, a store write, a log line) as a kind and a text; the headless
// runner prints them with the virtual time, the desktop ignores them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using TraceSink = std::function<void(std::string_view kind, std::string_view text)>;

// Installs the sink (an empty function switches tracing off) and returns the previous one.
TraceSink setTraceSink(TraceSink sink);
void trace(std::string_view kind, std::string_view text);

// One trace line as the runner prints it: "T KIND TEXT", T in seconds with three decimals
// (the text and its space left out when empty).
std::string traceLine(std::int64_t micros, std::string_view kind, std::string_view text);

}  // namespace engine
