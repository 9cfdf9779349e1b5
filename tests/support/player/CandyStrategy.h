// The candy machine: an order is a cone with two creams, built as on the first machine, or a
// stick in one chocolate, put out at stick place 1 and dipped.
#pragma once

#include "Strategy.h"

namespace player {

extern const Strategy kCandyStrategy;

}  // namespace player
