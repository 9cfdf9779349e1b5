// The settings file's text format, kept strict so any damage is detected rather than guessed at:
//   gelarion-settings 1
//   bool KEY true|false        (one entry per line, sorted by key, single spaces)
//   int KEY -123               (decimal, signed 32-bit)
//   end N                      (N = number of entries; every line ends with '\n')
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services/SettingsStore.h"

namespace engine::settingsfile {

using Values = std::map<std::string, SettingValue>;

// A real file is a few dozen short lines. Anything larger is refused as damaged, so a hostile
// file can neither stall the start nor fill the memory; the writer never goes past it either.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

std::string encode(const Values& values);

// The decoded values, or an error saying what is wrong and on which line.
struct Decoded {
    Values values;
    std::string error;   // empty when the text is valid
    bool newer = false;  // the header names a later format version: not damage, just unreadable
};
Decoded decode(std::string_view text);

}  // namespace engine::settingsfile
