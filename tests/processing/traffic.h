#pragma once
// Traffic over a counter's hoses, turned into the hits the counter records: "a 2-axle car at
// 60 km/h with 300 cm between its axles over hoses 200 cm apart". Times are quantised to the
// ticks of the memory format; the time a vehicle takes from one hose to the other is rounded
// down by at least a fraction of a tick, so a whole-number speed reads as that number.

#include <cstdint>
#include <vector>

#include "processing/hit_stream_builder.h"

namespace owb::test {

struct TimedHit {
  int channel = 0;  // 0 = A
  std::uint64_t ticks = 0;
};

class Traffic {
 public:
  explicit Traffic(StreamEncoding encoding = StreamEncoding::kNibbleHigh) : encoding_(encoding) {}

  // A vehicle whose first axle strikes the hose on channelA at the given time and then the hose
  // on channelB, hoseSpacingCm further on; the axles follow at the given spacings.
  Traffic& Vehicle(int channelA, int channelB, int hoseSpacingCm, double seconds, double kmh,
                   const std::vector<int>& axleSpacingsCm);
  // A two-axle car on the pair of channels A and B.
  Traffic& Car(double seconds, double kmh, int axleSpacingCm = 300, int hoseSpacingCm = 200) {
    return Vehicle(0, 1, hoseSpacingCm, seconds, kmh, {axleSpacingCm});
  }
  Traffic& Hit(int channel, double seconds) {
    return HitAtTicks(channel, TicksOf(encoding_, seconds));
  }
  Traffic& HitAtTicks(int channel, std::uint64_t ticks) {
    hits_.push_back({channel, ticks});
    return *this;
  }

  // The hits in the order the counter records them (time order, channel order on equal ticks).
  std::vector<TimedHit> Hits() const;
  std::vector<std::uint8_t> Stream(std::uint64_t initialTicks = 0) const;
  StreamEncoding encoding() const { return encoding_; }
  double tickRate() const { return TickRateOf(encoding_); }

 private:
  StreamEncoding encoding_;
  std::vector<TimedHit> hits_;
};

}  // namespace owb::test
