// The first machine's first three days, where orders are by the lower cream alone: the
// order's lower cream read from the bubble, the cone filled from that handle only.
#pragma once

#include "Strategy.h"

namespace player {

extern const Strategy kLowerConeStrategy;

}  // namespace player
