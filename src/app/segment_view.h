#pragma once
// Processing one day segment of a processed study again for the timestamp views: its decoded
// hits, the hits of each hose, the lanes' clusters and the vehicles, left in the study's derived
// lists for the views to read. Looking at a day changes none of the study's results: its
// one-minute bins and its percentage-table counts are kept as they were.

#include <cstddef>

#include "study/device_data.h"

namespace owb {

// hitsOnly: the timestamp list's run (decoded and filtered hits only). Returns 0, or -1 when the
// study has no such segment.
int ProcessSegmentForView(DeviceData& study, std::size_t segment, bool hitsOnly);

}  // namespace owb
