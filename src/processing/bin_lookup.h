#pragma once
// Finding the bin of a speed or a gap, and how a bin is named and measured in reports.
// Speed lookups and labels take 0-based bin positions except SpeedBinIndex and GapBinIndex,
// which answer with 1-based bin numbers (0 = fits no bin), as the bin slots are numbered.

#include <cstdint>
#include <string>

#include "study/bin_definitions.h"

namespace owb {

// The 1-based bin that holds the whole speed (km/h when metric, else mph), or 0. A bin holds v
// when truncate(Min) <= v <= truncate(Max), one less at the top when the set has shared bounds
// (the top then belongs to the next bin). The first matching bin wins.
int SpeedBinIndex(const SpeedBins& bins, bool metric, std::int32_t speed);

// The 1-based bin with Min <= gap <= Max (seconds, both ends inclusive), first match, or 0.
int GapBinIndex(const GapBins& bins, float gapSeconds);

// "5-14 MPH" (range names) or the bin's own name; "No bin #" and the index outside the bins.
std::string BinLabel(const SpeedBins& bins, bool metric, int index, bool withUnit);
std::string BinLabel(const GapBins& bins, int index, bool withUnit);

// Whole speeds covered by a bin; 0 outside the bins.
int BinWidth(const SpeedBins& bins, bool metric, int index);
// The speed that stands for every vehicle of the bin: Min + width / 2; 0 outside the bins.
double BinMidpoint(const SpeedBins& bins, bool metric, int index);

}  // namespace owb
