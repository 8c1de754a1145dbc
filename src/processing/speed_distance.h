#pragma once
// Speeds, distances and travel times of vehicles striking hoses, shared by the processing steps
// from axle pairing to re-clustering. All distances are whole centimetres, times seconds and
// speeds km/h.

#include <cmath>
#include <cstdint>
#include <limits>

namespace owb {

// Truncates toward zero. Values beyond the 32-bit range (a distance computed across a quiet
// night from a pair a few ticks apart) saturate instead of wrapping, so they stay large.
inline std::int32_t TruncateToInt32(double v) {
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (!(v > -kMax)) return v != v ? 0 : -std::numeric_limits<std::int32_t>::max();
  if (v >= kMax) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// The speed of a vehicle that covers spacingCm in dt seconds.
inline double SpeedKmh(double spacingCm, double dt) {
  if (spacingCm <= 0.0 || dt == 0.0) return 0.0;
  return spacingCm * (3600.0 / dt) * 0.00001;
}

// The distance a vehicle covers between two hits t1 and t2 when it needs dtPair seconds for
// spacingCm, rounded by adding one half and truncating: the order of t1 and t2 decides the
// rounding of the magnitude (earlier minus later rounds it down at .5 and below .5 alike).
inline std::int32_t HoseDistanceCm(double spacingCm, double t1, double t2, double dtPair) {
  if (dtPair <= 0.0 || spacingCm <= 0.0) return 0;
  return TruncateToInt32(spacingCm * ((t1 - t2) / dtPair) + 0.5);
}

// Seconds that distanceCm takes at speedKmh (27.777778 cm/s per km/h); negative for a negative
// distance.
inline double TravelTime(double distanceCm, double speedKmh) {
  if (distanceCm == 0.0 || speedKmh == 0.0) return 0.0;
  return distanceCm / (speedKmh * 27.777778);
}

// Whole km/h of a vehicle that strikes two hoses spacingCm apart at t1 and t2.
inline std::int32_t WholeKmh(double spacingCm, double t1, double t2) {
  return TruncateToInt32(SpeedKmh(spacingCm, std::fabs(t1 - t2)));
}

inline std::int32_t AbsoluteCm(std::int32_t cm) { return cm < 0 ? -cm : cm; }

}  // namespace owb
