#pragma once
// Processing a study again without touching it. The vehicle and hose hit lists of an export
// need the study's segments processed one after another, but a processing run rebuilds the
// study's lists, adds its vehicles to the study's bins again and carries the percentage table of
// the unclassified handling on. Such runs work on a separate record that holds a copy of what
// processing reads, so the study (and the tables built from its bins) stays as it was.

#include "processing/scan_days.h"
#include "study/device_data.h"

namespace owb {

// Copies into copy everything decoding and processing read from the study: identity, status
// and model texts, settings, processing settings, layout, bins, scheme and working scheme with
// their spacings, the processing switches and the raw memory. The copy's derived lists start
// empty.
void CopyForProcessing(const DeviceData& study, DeviceData& copy);

// Decodes and processes a copy of the study segment by segment, as decoding the study itself
// would, and calls segmentDone with the copy after each segment. The same study always gives
// the same vehicles and hits in the same order as its own decoding. Returns what DecodeStudy
// returns (-1 when the memory has no decoder).
int DecodeStudyCopy(const DeviceData& study, const SegmentDone& segmentDone);

}  // namespace owb
