/*
 * Takes one gettimeofday reading and splits it into local calendar fields plus milliseconds, so
 * that the seconds and milliseconds agree; DefaultWallClock hands out one shared static instance.
 */
#include "platform/system_clock.h"

#include <sys/time.h>

#include <ctime>

namespace owb {

LocalTimeParts SystemWallClock::Now() const {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  LocalTimeParts p;
  p.year = local.tm_year + 1900;
  p.month = local.tm_mon + 1;
  p.day = local.tm_mday;
  p.hour = local.tm_hour;
  p.minute = local.tm_min;
  p.second = local.tm_sec;
  p.millisecond = static_cast<int>(tv.tv_usec / 1000);
  return p;
}

const WallClock& DefaultWallClock() {
  static const SystemWallClock clock;
  return clock;
}

}  // namespace owb
