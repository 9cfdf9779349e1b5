// The local time of day. The desktop reads the system clock; the headless runner starts at a
// given time and advances it with virtual time.
#pragma once

#include <functional>

namespace engine {

struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0;
    int secondsSinceMidnight() const { return seconds + 60 * minutes + 3600 * hours; }
};

class LocalClock {
  public:
    using Source = std::function<TimeOfDay()>;
    // The system's local time.
    LocalClock();
    explicit LocalClock(Source source) : source_(std::move(source)) {}
    TimeOfDay now() const { return source_(); }

  private:
    Source source_;
};

}  // namespace engine
