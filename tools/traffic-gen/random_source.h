#pragma once
// The generator's only source of chance. Every draw is computed here from integer arithmetic
// (xoshiro256** seeded through SplitMix64) rather than by the standard library's distributions,
// whose results differ between library versions: the same seed must give the same study, byte
// for byte, on every machine that builds the tool.

#include <cmath>
#include <cstdint>

namespace owb::trafficgen {

class RandomSource {
 public:
  // `stream` separates independent uses of one seed (one lane's traffic, the field effects, the
  // corruption), so turning one of them on or off never changes the others.
  explicit RandomSource(std::uint64_t seed, std::uint64_t stream = 0) {
    std::uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ULL);
    for (std::uint64_t& s : state_) s = SplitMix(x);
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
  }

  // In [0, 1), with 53 random bits.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
  // An integer in [low, high].
  std::int64_t Integer(std::int64_t low, std::int64_t high) {
    const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(Next() % span);
  }
  bool Chance(double probability) { return probability > 0.0 && Uniform() < probability; }
  // Waiting time of a Poisson process with `rate` events per unit.
  double Exponential(double rate) { return -std::log1p(-Uniform()) / rate; }
  // Standard normal by the Box-Muller transform (one value per call keeps the stream simple).
  double Normal() {
    const double u1 = 1.0 - Uniform();  // in (0, 1]
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }
  double Normal(double mean, double sd) { return mean + sd * Normal(); }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  static std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  std::uint64_t state_[4];
};

}  // namespace owb::trafficgen
