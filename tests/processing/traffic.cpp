/*
 * Turns vehicles into tick-timed hits on two channels, then orders all hits and writes them
 * through HitStreamBuilder as counter memory.
 */
#include "processing/traffic.h"

#include <algorithm>
#include <cmath>

namespace owb::test {

Traffic& Traffic::Vehicle(int channelA, int channelB, int hoseSpacingCm, double seconds,
                          double kmh, const std::vector<int>& axleSpacingsCm) {
  // km/h to cm/s: 60 km/h is about 1666.67 cm/s.
  const double cmPerSecond = kmh * 100000.0 / 3600.0;
  const double rate = tickRate();
  // Ceiling less one keeps the A-to-B time strictly below the exact travel time. If the exact time
  // is a whole number of ticks it loses a full tick; otherwise it is simply cut down.
  const auto pairTicks =
      static_cast<std::uint64_t>(std::ceil(hoseSpacingCm / cmPerSecond * rate)) - 1;
  double distance = 0.0;
  // k runs one past the last spacing, giving one pass per axle with the first axle at distance 0.
  for (std::size_t k = 0; k <= axleSpacingsCm.size(); ++k) {
    if (k > 0) distance += axleSpacingsCm[k - 1];
    const auto a =
        static_cast<std::uint64_t>(std::llround((seconds + distance / cmPerSecond) * rate));
    HitAtTicks(channelA, a);
    HitAtTicks(channelB, a + pairTicks);
  }
  return *this;
}

std::vector<TimedHit> Traffic::Hits() const {
  std::vector<TimedHit> sorted = hits_;
  // Ties on ticks go by channel, and the stable sort keeps insertion order for exact duplicates.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TimedHit& x, const TimedHit& y) {
    return x.ticks != y.ticks ? x.ticks < y.ticks : x.channel < y.channel;
  });
  return sorted;
}

std::vector<std::uint8_t> Traffic::Stream(std::uint64_t initialTicks) const {
  HitStreamBuilder builder(encoding_, initialTicks);
  for (const TimedHit& h : Hits()) builder.HitAtTicks(h.channel, h.ticks);
  return builder.bytes();
}

}  // namespace owb::test
