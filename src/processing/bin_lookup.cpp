/*
 * Finds the 1-based bin number of a whole speed or a gap time, and builds the label, width and
 * midpoint of a 0-based bin position for reports. Speed calls choose the km/h or mph set by the
 * metric flag, and that set's shared-bounds flag moves each bin's top down by one. Every lookup
 * caps the stored count with UsedBins, so a damaged count never reads past the fixed arrays.
 */
#include "processing/bin_lookup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace owb {
namespace {

const std::array<BinInfo, kMaxBins>& SetOf(const SpeedBins& bins, bool metric) {
  return metric ? bins.kph : bins.mph;
}

bool SharedBounds(const SpeedBins& bins, bool metric) {
  return (metric ? bins.sharedBoundsKph : bins.sharedBoundsMph) != 0;
}

// Bin counts come from stored settings; never index past the record.
int UsedBins(std::int32_t numBins) {
  // A negative count means no bins; a count above kMaxBins is read as kMaxBins.
  if (numBins < 0) return 0;
  return numBins > kMaxBins ? kMaxBins : numBins;
}

bool InBins(std::int32_t numBins, int index) {
  return index >= 0 && index < UsedBins(numBins);
}

// Truncated toward zero; bounds from a damaged store beyond the 32-bit range saturate.
std::int64_t Whole(float value) {
  if (std::isnan(value)) return 0;
  // Compared as float because 2^31 is exact there; the saturated result keeps later 64-bit
  // subtraction from overflowing.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int64_t>(value);
}

std::string RangeOrName(const BinInfo& bin, const char* unit) {
  if (bin.useRangeAsName == 0) return bin.name;
  // Example: min 5.0 and max 14.9 with unit " MPH" give "5-14 MPH".
  return fmt::format("{}-{}{}", Whole(bin.min), Whole(bin.max), unit);
}

}  // namespace

int SpeedBinIndex(const SpeedBins& bins, bool metric, std::int32_t speed) {
  const auto& set = SetOf(bins, metric);
  const std::int64_t topCut = SharedBounds(bins, metric) ? 1 : 0;
  const int count = UsedBins(bins.numBins);
  for (int i = 0; i < count; ++i) {
    const BinInfo& bin = set[static_cast<std::size_t>(i)];
    // Example with shared bounds, min 5 and max 15: speeds 5 to 14 match and 15 falls to a later
    // bin whose min is 15.
    if (Whole(bin.min) <= speed && speed <= Whole(bin.max) - topCut) return i + 1;
  }
  return 0;
}

int GapBinIndex(const GapBins& bins, float gapSeconds) {
  const int count = UsedBins(bins.numBins);
  for (int i = 0; i < count; ++i) {
    const BinInfo& bin = bins.bins[static_cast<std::size_t>(i)];
    // Compared as floats with both ends inclusive, so on overlapping bins the earlier bin wins.
    if (bin.min <= gapSeconds && gapSeconds <= bin.max) return i + 1;
  }
  return 0;
}

std::string BinLabel(const SpeedBins& bins, bool metric, int index, bool withUnit) {
  if (!InBins(bins.numBins, index)) return fmt::format("No bin #{}", index);
  const char* unit = withUnit ? (metric ? " KPH" : " MPH") : "";
  return RangeOrName(SetOf(bins, metric)[static_cast<std::size_t>(index)], unit);
}

std::string BinLabel(const GapBins& bins, int index, bool withUnit) {
  if (!InBins(bins.numBins, index)) return fmt::format("No bin #{}", index);
  return RangeOrName(bins.bins[static_cast<std::size_t>(index)], withUnit ? " Secs" : "");
}

int BinWidth(const SpeedBins& bins, bool metric, int index) {
  if (!InBins(bins.numBins, index)) return 0;
  const BinInfo& bin = SetOf(bins, metric)[static_cast<std::size_t>(index)];
  // Example: min 5 and max 15 with shared bounds give 10; min 5 and max 14 without give 10 too.
  const std::int64_t width = Whole(bin.max) - Whole(bin.min) + (SharedBounds(bins, metric) ? 0 : 1);
  return static_cast<int>(std::clamp<std::int64_t>(width, INT32_MIN, INT32_MAX));
}

double BinMidpoint(const SpeedBins& bins, bool metric, int index) {
  if (!InBins(bins.numBins, index)) return 0.0;
  const BinInfo& bin = SetOf(bins, metric)[static_cast<std::size_t>(index)];
  // The untruncated min is used, so min 5.0 and width 10 give 10.0.
  return static_cast<double>(bin.min) + BinWidth(bins, metric, index) / 2.0;
}

}  // namespace owb
