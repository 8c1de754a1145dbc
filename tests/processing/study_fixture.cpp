#include "processing/study_fixture.h"

#include "processing/process_study.h"

namespace owb::test {
namespace {

void Lane(LAYOUT_DATA& layout, int n, int hoseA, int hoseB, std::int32_t spacingCm) {
  LANE_DATA& lane = layout.lanes[static_cast<std::size_t>(n - 1)];
  lane.enabled = 1;
  lane.hoseA = hoseA;
  lane.hoseB = hoseB;
  lane.spacingCm = spacingCm;
}

void Hose(LAYOUT_DATA& layout, int h, int firstLane, int lastLane) {
  HOSE_DATA& hose = layout.hoses[static_cast<std::size_t>(h - 1)];
  hose.enabled = 1;
  hose.firstLane = firstLane;
  hose.lastLane = lastLane;
}

}  // namespace

LAYOUT_DATA OneLanePair(std::int32_t spacingCm) {
  LAYOUT_DATA layout;
  layout.hoseCount = 2;
  layout.laneCount = 1;
  Hose(layout, 1, 1, 1);
  Hose(layout, 2, 1, 1);
  Lane(layout, 1, 1, 2, spacingCm);
  return layout;
}

LAYOUT_DATA TwoLanesWithMedian(std::int32_t spacingCm) {
  LAYOUT_DATA layout;
  layout.hoseCount = 4;
  layout.laneCount = 2;
  layout.medianLanes = 1;
  Hose(layout, 1, 1, 1);
  Hose(layout, 2, 1, 1);
  Hose(layout, 3, 2, 2);
  Hose(layout, 4, 2, 2);
  Lane(layout, 1, 2, 1, spacingCm);
  Lane(layout, 2, 3, 4, spacingCm);
  return layout;
}

LAYOUT_DATA OneLaneAOnly() {
  LAYOUT_DATA layout;
  layout.hoseCount = 2;
  layout.laneCount = 1;
  Hose(layout, 1, 1, 1);
  Lane(layout, 1, 1, 0, 0);
  return layout;
}

void SetUpStudy(DeviceData& study, StreamEncoding encoding, const LAYOUT_DATA& layout) {
  switch (encoding) {
    case StreamEncoding::kNibbleHigh:
      study.SetModel("KD2100");
      break;
    case StreamEncoding::kNibbleLow:
      study.SetModel("QZ1");
      break;
    case StreamEncoding::kEightByte:
      study.SetModel("KD2102");
      break;
    case StreamEncoding::kFourByteCarry:
      study.SetModel("JV50");
      break;
  }
  study.layout = layout;
  study.ResetActive();
  study.maxAxleSpacing = 1000;
  study.groupAxleSpacing = 200;
}

void RunSegment(DeviceData& study, const std::vector<std::uint8_t>& stream, COUNTER_DATA& totals,
                bool hitsOnly, std::uint64_t initialTicks) {
  std::array<std::uint8_t, 6> ticks{};
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    ticks[i] = static_cast<std::uint8_t>(initialTicks >> (8 * i));
  }
  ProcessStudy(study, &totals, hitsOnly, /*releaseFilteredHits=*/false, study.startTime, ticks,
               static_cast<std::int32_t>(stream.size()), stream.data());
}

}  // namespace owb::test
