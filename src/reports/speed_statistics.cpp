#include "reports/speed_statistics.h"

#include <algorithm>
#include <cmath>

#include "processing/bin_lookup.h"

namespace owb {
namespace {

struct BinGeometry {
  double low = 0.0;        // truncate(Min)
  double width = 0.0;      // BinWidth: the whole speeds the bin covers
  double mid = 0.0;        // BinMidpoint
  double fullWidth = 0.0;  // truncate(Max + 1) - truncate(Min), for the spread and the mode
};

// Truncated toward zero; a damaged store's bounds beyond the 32-bit range saturate.
double Whole(double value) {
  if (std::isnan(value)) return 0.0;
  return std::trunc(std::clamp(value, -2147483648.0, 2147483647.0));
}

int UsedBins(std::int32_t numBins, std::size_t counts) {
  const int bins = std::clamp(numBins, 0, kMaxBins);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(bins), counts));
}

BinGeometry SpeedBinShape(const SpeedBins& bins, bool metric, int i) {
  const BinInfo& bin = (metric ? bins.kph : bins.mph)[static_cast<std::size_t>(i)];
  BinGeometry s;
  s.low = Whole(bin.min);
  s.width = BinWidth(bins, metric, i);
  s.mid = BinMidpoint(bins, metric, i);
  s.fullWidth = Whole(static_cast<double>(bin.max) + 1.0) - s.low;
  return s;
}

// The speed below which `fraction` of the vehicles lie, interpolated inside the bin where the
// running count reaches it.
double Percentile(const SpeedBins& bins, bool metric, std::span<const std::int32_t> counts,
                  int used, std::int64_t total, double fraction) {
  if (total == 0) return 0.0;
  const double target = fraction * static_cast<double>(total);
  double before = 0.0;
  for (int i = 0; i < used; ++i) {
    const double n = counts[static_cast<std::size_t>(i)];
    if (n > 0 && before + n >= target) {
      const BinGeometry s = SpeedBinShape(bins, metric, i);
      const double step = s.width / n;
      return s.low - step / 2.0 + step * (target - before);
    }
    before += n;
  }
  return 0.0;
}

// The mean of the bins' midpoints weighted by their counts, the sum truncated at each step.
double MeanSpeed(const SpeedBins& bins, bool metric, std::span<const std::int32_t> counts,
                 int used, std::int64_t total) {
  if (total < 1) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < used; ++i) {
    const double n = counts[static_cast<std::size_t>(i)];
    sum += std::trunc(n * SpeedBinShape(bins, metric, i).mid);
  }
  return sum / static_cast<double>(total);
}

}  // namespace

RowSpeedStatistics RowSpeeds(const SpeedBins& bins, bool metric,
                             std::span<const std::int32_t> counts, std::int64_t total) {
  const int used = UsedBins(bins.numBins, counts.size());
  RowSpeedStatistics r;
  r.mean = MeanSpeed(bins, metric, counts, used, total);
  r.percentile85 = Percentile(bins, metric, counts, used, total, 0.85);
  return r;
}

SpeedStatistics PageSpeeds(const SpeedBins& bins, bool metric,
                           std::span<const std::int32_t> counts, std::int64_t total) {
  const int used = UsedBins(bins.numBins, counts.size());
  SpeedStatistics p;
  if (total < 1) return p;
  p.mean = MeanSpeed(bins, metric, counts, used, total);
  p.median = Percentile(bins, metric, counts, used, total, 0.5);
  p.percentile15 = Percentile(bins, metric, counts, used, total, 0.15);
  p.percentile85 = Percentile(bins, metric, counts, used, total, 0.85);
  p.percentile90 = Percentile(bins, metric, counts, used, total, 0.90);
  p.percentile95 = Percentile(bins, metric, counts, used, total, 0.95);

  int lowest = -1, highest = -1, modal = 0;
  double squares = 0.0;
  for (int i = 0; i < used; ++i) {
    const std::int32_t n = counts[static_cast<std::size_t>(i)];
    if (n > counts[static_cast<std::size_t>(modal)]) modal = i;
    if (n <= 0) continue;
    if (lowest < 0) lowest = i;
    highest = i;
    // The k-th of the bin's n vehicles (k from 1) sits at low - step / 2 + step x k; the sum of
    // their squared distances from the mean, in closed form.
    const BinGeometry s = SpeedBinShape(bins, metric, i);
    const double dn = n;
    const double step = s.fullWidth / dn;
    const double e = s.low - step / 2.0 - p.mean;
    squares += dn * e * e + e * step * dn * (dn + 1.0) +
               step * step * dn * (dn + 1.0) * (2.0 * dn + 1.0) / 6.0;
  }
  if (lowest >= 0) {
    p.lowest = SpeedBinShape(bins, metric, lowest).mid;
    p.highest = SpeedBinShape(bins, metric, highest).mid;
  }
  if (used > 0) {
    const BinGeometry s = SpeedBinShape(bins, metric, modal);
    p.modal = s.low + s.fullWidth / 2.0;
  }
  p.standardDeviation = std::sqrt(std::max(0.0, squares) / static_cast<double>(total));

  // The pace: the two neighbouring bins holding the most vehicles, the second of them at
  // position 3 to 14 (a ten-mile or twenty-kilometre band of the usual bins); ties keep the
  // slower pair.
  for (int second = 3; second <= 14 && second <= used; ++second) {
    const std::int32_t sum =
        counts[static_cast<std::size_t>(second - 2)] + counts[static_cast<std::size_t>(second - 1)];
    if (sum > p.paceCount) {
      p.paceCount = sum;
      p.paceStart = static_cast<std::int32_t>(SpeedBinShape(bins, metric, second - 1).low) -
                    (metric ? 10 : 5);
    }
  }
  return p;
}

double MeanGap(const GapBins& bins, std::span<const std::int32_t> counts, std::int64_t total) {
  if (total < 1) return 0.0;
  const int used = UsedBins(bins.numBins, counts.size());
  double sum = 0.0;
  for (int i = 0; i < used; ++i) {
    const BinInfo& bin = bins.bins[static_cast<std::size_t>(i)];
    const double low = Whole(bin.min);
    const double fullWidth = Whole(static_cast<double>(bin.max) + 1.0) - low;
    sum += std::trunc(counts[static_cast<std::size_t>(i)] * (low + fullWidth / 2.0));
  }
  return sum / static_cast<double>(total);
}

}  // namespace owb
