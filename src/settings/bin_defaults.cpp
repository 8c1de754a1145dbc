/*
 * Fills speed and gap bin sets with fixed ranges and marks whether a loaded speed set's bins meet
 * end to end. Each setter first resets the whole set to its type's defaults, so bins past numBins
 * hold those defaults. Every bin it fills shows its range as its name.
 */
#include "settings/bin_defaults.h"

namespace owb {
namespace {

// Kilometres per mile, exact by the definition of the international mile.
constexpr double kKphPerMph = 1.609344;

BinInfo Range(double min, double max) {
  BinInfo bin;
  bin.useRangeAsName = 1;
  bin.min = static_cast<float>(min);
  bin.max = static_cast<float>(max);
  return bin;
}

// Only the first numBins bins, at most kMaxBins, are compared, and the floats must be exactly
// equal: a bin ending at 14 followed by one starting at 15 does not share its bound.
bool BoundsShared(const std::array<BinInfo, kMaxBins>& set, std::int32_t numBins) {
  const int count = numBins > kMaxBins ? kMaxBins : numBins;
  if (count < 2) return false;
  for (int i = 0; i + 1 < count; ++i) {
    if (set[static_cast<std::size_t>(i)].max != set[static_cast<std::size_t>(i + 1)].min) {
      return false;
    }
  }
  return true;
}

}  // namespace

void SetDefaultSpeedBins(SpeedBins& bins) {
  bins = SpeedBins();
  bins.numBins = 15;
  bins.mph[0] = Range(5, 14);
  for (int i = 1; i <= 13; ++i)
    bins.mph[static_cast<std::size_t>(i)] = Range(5 * i + 10, 5 * i + 14);
  bins.mph[14] = Range(80, 99);
  bins.kph[0] = Range(5, 19);
  for (int i = 1; i <= 14; ++i) {
    bins.kph[static_cast<std::size_t>(i)] = Range(10 * i + 10, 10 * i + 19);
  }
}

bool SetTmgSpeedBins(SpeedBins& bins, int n) {
  if (n < 15 || n > 17) return false;
  bins = SpeedBins();
  bins.numBins = n;
  const double firstMax = n == 15 ? 20 : n == 16 ? 15 : 10;
  // For n = 15 the MPH bins run 5-20, 21-25 ... 81-85, 86-99; n = 16 starts 5-15, 16-20 and n = 17
  // starts 5-10, 11-15. Each count reaches 81-85 just before the fixed last bin.
  bins.mph[0] = Range(5, firstMax);
  for (int i = 1; i <= n - 2; ++i) {
    const double min = bins.mph[static_cast<std::size_t>(i - 1)].max + 1.0;
    bins.mph[static_cast<std::size_t>(i)] = Range(min, min + 4);
  }
  bins.mph[static_cast<std::size_t>(n - 1)] = Range(86, 99);
  for (int i = 0; i < n; ++i) {
    const BinInfo& mph = bins.mph[static_cast<std::size_t>(i)];
    // The KPH bounds come from the float MPH bounds, so 86 MPH gives about 138.40 KPH. These bins
    // do not share bounds, since each starts one above the previous end.
    bins.kph[static_cast<std::size_t>(i)] = Range(mph.min * kKphPerMph, mph.max * kKphPerMph);
  }
  return true;
}

void SetDefaultGapBins(GapBins& bins) {
  bins = GapBins();
  bins.numBins = 9;
  bins.bins[0] = Range(0, 1);
  double min = 1;
  // min doubles after each bin, giving 1-2 up to 64-128 at index 7, so each bin's max equals the
  // next bin's min.
  for (std::size_t i = 1; i < 8; ++i) {
    bins.bins[i] = Range(min, min * 2);
    min *= 2;
  }
  bins.bins[8] = Range(128, 1000);
}

void MarkSharedBounds(SpeedBins& bins) {
  bins.sharedBoundsMph = BoundsShared(bins.mph, bins.numBins) ? 1 : 0;
  bins.sharedBoundsKph = BoundsShared(bins.kph, bins.numBins) ? 1 : 0;
}

}  // namespace owb
