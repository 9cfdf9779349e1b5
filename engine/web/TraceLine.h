// One trace line as the headless runner prints it: "T KIND TEXT", T in seconds with three
// decimals, so the page's trace reads like the runner's.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ticks.h"

namespace engine::web {

std::string formatTraceLine(Ticks at, std::string_view kind, std::string_view text);

}  // namespace engine::web
