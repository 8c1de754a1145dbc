#pragma once
// The time of a hose hit. A counter stamps every hit with a running tick count (48 bits); the
// seconds since tick zero (the study start) are derived from it with the tick rate of the memory
// format. Hits made from a number of seconds (merged or inserted hits) carry no ticks.

#include <array>
#include <cstdint>

namespace owb {

struct TICK_TIME {
  static constexpr int kTickBytes = 6;
  static constexpr std::uint64_t kTickMask = (std::uint64_t{1} << 48) - 1;
  // Counters whose decoder has not set a rate count in 1/32768 s.
  static constexpr double kDefaultTickRate = 32768.0;

  double seconds = 0.0;
  std::uint64_t ticks : 48 = 0;       // unsigned 48-bit count the seconds were computed from
  std::uint64_t fromSeconds : 8 = 0;  // 1 when set from seconds (ticks then 0)

  static double EffectiveRate(double tickRate) {
    return tickRate == 0.0 ? kDefaultTickRate : tickRate;
  }

  // Sets the time from a full 48-bit tick count.
  void SetFromTicks(std::uint64_t count, double tickRate) {
    ticks = count & kTickMask;
    fromSeconds = 0;
    seconds = static_cast<double>(ticks) / EffectiveRate(tickRate);
  }
  // Sets the time from the first n (at most 6) little-endian tick bytes; the others become 0.
  void SetFromTickBytes(const std::uint8_t* bytes, int n, double tickRate) {
    std::uint64_t count = 0;
    for (int i = (n < kTickBytes ? n : kTickBytes) - 1; i >= 0; --i) count = (count << 8) | bytes[i];
    SetFromTicks(count, tickRate);
  }
  void SetFromSeconds(double s) {
    seconds = s;
    ticks = 0;
    fromSeconds = 1;
  }
  // The six tick bytes, least significant first, as the counter stores them.
  std::array<std::uint8_t, kTickBytes> TickBytes() const {
    std::array<std::uint8_t, kTickBytes> out{};
    std::uint64_t count = ticks;
    for (auto& b : out) {
      b = static_cast<std::uint8_t>(count);
      count >>= 8;
    }
    return out;
  }

  // Times compare and subtract by their seconds only.
  friend double Difference(const TICK_TIME& a, const TICK_TIME& b) { return a.seconds - b.seconds; }
  friend bool operator<(const TICK_TIME& a, const TICK_TIME& b) { return a.seconds < b.seconds; }
};

}  // namespace owb
