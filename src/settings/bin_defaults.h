#pragma once
// The bin definitions a new user starts with, the bins of the TMG speed export, and the
// shared-bounds marks of loaded speed bins.

#include "study/bin_definitions.h"

namespace owb {

// 15 bins: MPH 5-14, 15-19, 20-24 ... 75-79, 80-99; KPH 5-19, 20-29 ... 150-159.
void SetDefaultSpeedBins(SpeedBins& bins);

// The TMG speed bins of n = 15, 16 or 17 bins (other counts change nothing; false then). The
// KPH bins are the MPH bounds times 1.609344, unrounded.
bool SetTmgSpeedBins(SpeedBins& bins, int n);

// 9 bins in seconds: 0-1, 1-2, 2-4, 4-8, 8-16, 16-32, 32-64, 64-128, 128-1000.
void SetDefaultGapBins(GapBins& bins);

// Marks each unit's set as having shared bounds when it has at least two bins and every bin's
// Max equals the next bin's Min.
void MarkSharedBounds(SpeedBins& bins);

}  // namespace owb
