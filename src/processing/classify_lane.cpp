/*
 * Looks up the filtered hit lists of the lane's A and B channels and hands them, with the working
 * scheme and the study's derived tables, to a LaneClassifier that does the classification. An
 * out-of-range lane, an empty cluster list or a channel with no list returns 0 without doing
 * anything.
 */
#include "processing/classify_lane.h"

#include "processing/lane_classifier.h"
#include "study/device_data.h"

namespace owb {

int ClassifyLane(DeviceData& study, const RunLayout& layout, int lane, ClusterList& clusters,
                 VehicleList& vehicles, const LaneCounterSlots& slots) {
  if (study.workingScheme == nullptr) return -1;
  if (lane < 1 || lane > layout.laneCount || clusters.empty()) return 0;
  const RunLane& l = layout.lane(lane);
  const int listA = layout.ListOfChannel(l.channelA);
  const int listB = layout.ListOfChannel(l.channelB);
  // A negative list number means that channel has no filtered hit list.
  if (listA < 0 || listB < 0) return 0;
  DerivedData& d = study.derived;
  // The active settings are used when present; only their metric flag is passed on.
  const GenericDeviceSettings& settings =
      study.activeSettings != nullptr ? *study.activeSettings : study.settings;
  LaneClassifier classifier(*study.workingScheme, layout, lane,
                            d.filteredHits[static_cast<std::size_t>(listA)],
                            d.filteredHits[static_cast<std::size_t>(listB)],
                            study.groupAxleSpacing, d.filteredHits, settings.metric != 0,
                            d.tableCounts, d.tableTotal, clusters, vehicles, slots);
  classifier.Run();
  return 0;
}

}  // namespace owb
