// The device class, set once at launch from the window size: 5 for the 16:9 phone sizes, whose
// scenes show the "-hd" backgrounds, 0 for everything else.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

inline constexpr std::int32_t kDeviceClassHd = 5;

extern std::int32_t deviceCheck;

// The class of a window size; exact comparisons, in the launch's order.
std::int32_t deviceClassFor(engine::Size window);
