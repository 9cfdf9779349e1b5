// The settings file's text format, kept strict so any damage is detected rather than guessed at:
//   gelarion-settings 1
//   bool KEY true|false        (one entry per line, sorted by key, single spaces)
//   int KEY -123               (decimal, signed 32-bit)
//   end N                      (N = number of entries; every line ends with '\n')
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services/SettingsStore.h"

namespace engine::settingsfile {

using Values = std::map<std::string, SettingValue>;

std::string encode(const Values& values);

// The decoded values, or an error saying what is wrong and on which line.
struct Decoded {
    Values values;
    std::string error;  // empty when the text is valid
};
Decoded decode(std::string_view text);

}  // namespace engine::settingsfile
