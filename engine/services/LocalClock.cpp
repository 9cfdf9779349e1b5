// The desktop's clock: the system's local time of day, time zone and daylight saving included.
#include "engine/services/LocalClock.h"

#include <ctime>

namespace engine {

LocalClock::LocalClock()
    : source_([] {
          std::time_t now = std::time(nullptr);
          std::tm local{};
          if (localtime_r(&now, &local) == nullptr) return TimeOfDay{};
          return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
      }) {}

}  // namespace engine
