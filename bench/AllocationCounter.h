// Counts heap allocations made by this process, so a benchmark can report allocations per frame.
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t allocationCount();
}
