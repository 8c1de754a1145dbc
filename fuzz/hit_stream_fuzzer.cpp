// A counter's hit memory from outside: downloaded pages or the raw memory of a study file. The
// first input byte chooses the memory format, the layout and the processing mode; the rest is
// one segment's stream. Every run must end with hits and clusters that hold together.

#include <cstdint>
#include <cstdlib>

#include "processing/process_study.h"
#include "processing/run_layout.h"
#include "study/device_data.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Setup(owb::DeviceData& study, std::uint8_t choice) {
  static const char* const kModels[] = {"KD2100", "QZ1", "KD2102", "JV50"};
  study.SetModel(kModels[choice & 3]);
  owb::LAYOUT_DATA layout;
  layout.hoseCount = (choice & 4) != 0 ? 4 : 2;
  // Two classification presets and a short/long one with a covering pair on lane 2.
  switch ((choice >> 3) & 3) {
    case 0:
      layout.ApplyPreset(2, 1, 2, false);
      break;
    case 1:
      layout.ApplyPreset(2, 2, 4, true);
      break;
    default:
      layout.ApplyPreset(2, 2, 4, false);
      break;
  }
  layout.SetAllSpacings(true, 183);
  study.layout = layout;
  study.ResetActive();
  study.maxAxleSpacing = 1524;
  study.groupAxleSpacing = 192;
  study.maxAxleSpacingIndex = 6;
  study.maxGroupSpacingIndex = 3;
  study.maxGroupAxlesIndex = 4;
  study.maxSpacingFromFirstIndex = 6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  owb::DeviceData study;
  Setup(study, data[0]);
  const bool hitsOnly = (data[0] & 0x40) != 0;
  const std::array<std::uint8_t, 6> initialTicks{data[0], 0, 0, 0, 0, 0};
  owb::COUNTER_DATA totals;
  owb::ProcessStudy(study, &totals, hitsOnly, false, study.startTime, initialTicks,
                    static_cast<std::int32_t>(size - 1), data + 1);

  const owb::DerivedData& d = study.derived;
  Check(d.decodedHits.size() < size);
  Check(d.studyHits.size() <= d.decodedHits.size());
  std::size_t kept = 0;
  for (const owb::HoseHitList& list : d.filteredHits) kept += list.size();
  // Hits are merged only when something reads them: hits-only runs and runs without vehicles.
  Check(d.studyHits.size() == (hitsOnly || d.vehicles.empty() ? kept : 0));
  for (const owb::TIMESTAMP_DATA& hit : d.decodedHits) Check(hit.time.seconds <= 378432000.0);
  for (int slot = 0; slot < owb::COUNTER_DATA::kSlotCount; ++slot) Check(totals[slot] >= 0);
  const owb::RunLayout layout = owb::ReadRunLayout(study.layout, study.processing);
  for (int lane = 1; lane <= 4; ++lane) {
    const owb::ClusterList& clusters = d.laneClusters[static_cast<std::size_t>(lane - 1)];
    if (clusters.empty()) continue;
    const auto& hitsA = d.filteredHits[static_cast<std::size_t>(layout.lane(lane).channelA - 1)];
    const auto& hitsB = d.filteredHits[static_cast<std::size_t>(layout.lane(lane).channelB - 1)];
    for (owb::Link c = clusters.First(); c != owb::kNoLink; c = clusters.Next(c)) {
      const owb::CLUSTER_DATA& cluster = clusters[c];
      Check(cluster.axles >= 2 && cluster.speed >= 5 && cluster.speed <= 159);
      Check(cluster.firstA >= 0 && cluster.lastA >= cluster.firstA);
      Check(cluster.firstB >= 0 && cluster.lastB >= cluster.firstB);
      Check(static_cast<std::size_t>(cluster.lastA) < hitsA.size());
      Check(static_cast<std::size_t>(cluster.lastB) < hitsB.size());
      Check(clusters.Groups(c).size() == cluster.groups);
    }
  }
  return 0;
}
