/*
 * Builds the layouts and studies used by the processing tests and runs one segment of a hit stream
 * through ProcessStudy.
 */
#include "processing/study_fixture.h"

#include "processing/process_study.h"

namespace owb::test {
namespace {

// hoseCount is set to the channel count before ApplyPreset runs, then spacingCm is applied through
// SetAllSpacings.
LAYOUT_DATA Preset(std::int32_t type, std::int32_t lanes, std::int32_t hoses, bool median,
                   std::int32_t channels, std::int32_t spacingCm) {
  LAYOUT_DATA layout;
  layout.hoseCount = channels;
  layout.ApplyPreset(type, lanes, hoses, median);
  layout.SetAllSpacings(true, spacingCm);
  return layout;
}

}  // namespace

LAYOUT_DATA OneLanePair(std::int32_t spacingCm) { return Preset(2, 1, 2, false, 2, spacingCm); }

LAYOUT_DATA TwoLanesWithMedian(std::int32_t spacingCm) {
  return Preset(2, 2, 4, true, 4, spacingCm);
}

// One hose on a two-channel counter, with a spacing of 0.
LAYOUT_DATA OneLaneAOnly() { return Preset(1, 1, 1, false, 2, 0); }

void SetUpStudy(DeviceData& study, StreamEncoding encoding, const LAYOUT_DATA& layout) {
  // The counter model set here stands for the stream encoding that the test bytes are written in.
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
  // initialTicks is split into six bytes, least significant first, so any bits above 48 are
  // dropped.
  std::array<std::uint8_t, 6> ticks{};
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    ticks[i] = static_cast<std::uint8_t>(initialTicks >> (8 * i));
  }
  // The study's own startTime is passed as the segment start, and filtered hits are kept for the
  // tests to read.
  ProcessStudy(study, &totals, hitsOnly, /*releaseFilteredHits=*/false, study.startTime, ticks,
               static_cast<std::int32_t>(stream.size()), stream.data());
}

}  // namespace owb::test
