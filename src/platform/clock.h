// The real clock: the local date and time, a monotonic count of seconds, and sleeping.
#pragma once

#include <ctime>

#include "console/console.h"

namespace ridizudi {

// A calendar time as the local date and time of day, to the hundredth of a second.
LocalTime localTimeOf(const timespec& realTime);
// A length of time for the system's sleeps and waits; nothing for one that is not above 0.
timespec timespecOf(double seconds);

class RealClock : public SystemClock {
 public:
  LocalTime now() override;
  double monotonicSeconds() override;
  // Sleeps the whole time, also when a signal cuts a sleep short.
  void sleepSeconds(double seconds) override;
};

}  // namespace ridizudi
