#pragma once
// Before the segments of a study are processed: the study's working scheme is made from the
// scheme chosen for it, and the clustering spacings and the sizes of the measured arrays are
// taken from that working scheme.

#include "study/device_data.h"

namespace owb {

// Prepares the working scheme and sets maxAxleSpacing, groupAxleSpacing and the four rule-index
// maxima of the study from it. Without a study scheme the old working scheme (if any) and the
// maxima stay; with no working scheme at all, maxAxleSpacing is 1 cm, so no two axles make a
// vehicle, and groupAxleSpacing stays. Returns 0, or -1 when the study has no scheme.
int PrepareStudyScheme(DeviceData& study);

}  // namespace owb
