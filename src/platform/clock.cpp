/*
 * Splits the system clock's current time into local time fields.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

namespace sonoflet {

TimeOfDay SystemTimeOfDay() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // Microseconds 0 to 999999 give hundredths 0 to 99.
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_usec / 10000)};
}

}  // namespace sonoflet
