/*
 * Backs MonotonicClock with std::chrono::steady_clock and std::this_thread::sleep_for, and hands
 * out one shared instance.
 */
#include "comms/monotonic_clock.h"

#include <chrono>
#include <thread>

namespace owb {

std::uint64_t SteadyClock::NowMs() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void SteadyClock::SleepMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

MonotonicClock& DefaultMonotonicClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace owb
