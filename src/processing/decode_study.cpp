/*
 * Runs a whole study from raw memory to totals: it resets the study's derived lists and totals,
 * scans and processes the days through ScanDays, then warns about damage and finishes the
 * study-level counts. Count-only layouts get a short/long hose check and have their interval hits
 * turned into vehicles with a carried axle fraction; classified layouts get the hits no vehicle
 * used. Both find the first minute of steady traffic in the bins. DecodeStudy wraps the run so
 * that running out of memory, whether reported by the scan or thrown, leaves no partial study
 * behind.
 */
#include "processing/decode_study.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "processing/hit_stream_format.h"
#include "processing/run_layout.h"
#include "processing/working_scheme.h"

namespace owb {
namespace {

constexpr std::string_view kCorruptionTitle = "WARNING: Corrupted data encountered!";
constexpr std::string_view kFlashBitLost =
    "\r\n\r\nThis can occassionally happen when the flash memory loses a bit in it's stored data.";
constexpr std::string_view kSupportAdvice =
    "\r\n\r\nPlease save this study and send the data file to Orlenta technical support so the "
    "data can be checked, then clear the unit before its next study.";

// Dwell removal and high-resolution decoding come from the device kind's model and are stored on
// the study as 0 or 1 before the scan reads them.
void SetProcessingFlags(DeviceData& study) {
  const ModelInfo& model = ModelOfKind(study.identity.deviceKind);
  study.removeDwells = model.removeDwells ? 1 : 0;
  study.highResolution = model.highResolution ? 1 : 0;
}

void WarnAboutDamage(const DecodeCounts& counts, UserPrompt& prompt) {
  std::string text;
  // Corrupted bytes take precedence: time going backwards is reported only when no byte was
  // corrupted. E.g. 50 corrupted bytes of 20000 scanned show as 0.25%; a scanned count of zero or
  // less shows 0%.
  if (counts.corruptedBytes > 0) {
    const double percent = counts.bytesScanned > 0 ? 100.0 * counts.corruptedBytes /
                                                         static_cast<double>(counts.bytesScanned)
                                                   : 0.0;
    text = fmt::format("WARNING:  This data has {} bytes of corrupted data ({:.2f}% of total bytes)!",
                       counts.corruptedBytes, percent);
  } else if (counts.backwardSteps > 0) {
    text = "WARNING:  The timestamps went backwards in time one (or more) times.";
  } else {
    return;
  }
  text += kFlashBitLost;
  text += kSupportAdvice;
  prompt.Ask(kCorruptionTitle, text, PromptKind::Warning, PromptButtons::Ok, PromptAnswer::Ok);
}

// Channels 1 to 4 map to 'A' to 'D'; anything else shows as '?'.
char ChannelLetter(int channel) {
  return channel >= 1 && channel <= 4 ? static_cast<char>('A' + channel - 1) : '?';
}

std::int32_t KeptHitsOfChannel(const COUNTER_DATA& totals, int channel) {
  if (channel < 1 || channel > 4) return 0;
  return totals[totals_slot::HitsKept(channel - 1)];
}

void CheckShortLong(const DeviceData& study, const RunLayout& layout, UserPrompt& prompt) {
  const LAYOUT_DATA& data = *study.activeLayout;
  for (int n = 1; n <= layout.laneCount; ++n) {
    const RunLane& lane = layout.lane(n);
    // Only enabled lanes with both an A and a C hose are compared; a lane whose A hose kept fewer
    // hits than its C hose gets a prompt of its own.
    if (data.lanes[n - 1].enabled == 0 || !lane.hasA || !lane.hasC) continue;
    if (KeptHitsOfChannel(study.totals, lane.channelA) >=
        KeptHitsOfChannel(study.totals, lane.channelC)) {
      continue;
    }
    const std::string text = fmt::format(
        "The hose on channel {} has more hits than the hose on channel {}.\r\n\r\nPlease check "
        "your hose setup to make sure it is correct.",
        ChannelLetter(lane.channelC), ChannelLetter(lane.channelA));
    prompt.Ask("Invalid short/long setup!", text, PromptKind::Warning, PromptButtons::Ok,
               PromptAnswer::Ok);
  }
}

std::int32_t ChannelHitsOfBin(const BINNED_DATA& bin, int channel) {
  return channel >= 1 && channel <= 4 ? bin[bin_slot::Hits(channel - 1)] : 0;
}

// Count-only lanes have no vehicles: their axle hits become vehicles with the axle factor of the
// day, the fraction carried from interval to interval. Every lane's interval vehicles then count
// in the totals.
void CountIntervalVehicles(DeviceData& study, const RunLayout& layout) {
  const LAYOUT_DATA& data = *study.activeLayout;
  const ProcessingSettings& processing = *study.activeProcessing;
  std::array<float, 4> carry{};
  COUNTER_DATA& totals = study.totals;
  for (BINNED_DATA& bin : study.derived.binnedData) {
    // DayOfWeek() minus one indexes axleFactors, so each bin's day must be counted from 1.
    const float factor = processing.axleFactors[static_cast<std::size_t>(bin.binStart.DayOfWeek() - 1)];
    for (int k = 1; k <= layout.laneCount; ++k) {
      const RunLane& lane = layout.lane(k);
      const LANE_DATA& laneData = data.lanes[k - 1];
      // Only enabled lanes with no B hose, or with a zero spacing, are converted here; the rest
      // keep the vehicles already in their bins, yet every lane is summed into the totals below.
      if (laneData.enabled == 0 || !(!lane.hasB || laneData.spacingCm == 0)) continue;
      std::int32_t axles = 0;
      // With hit pairs counted the bin's lane axles are used as they stand; otherwise the busier
      // of the A and B hoses gives the axles, less the busier of the C and D hoses when there is a
      // C hose.
      if (processing.countHitPairs != 0) {
        axles = bin[bin_slot::LaneAxles(k)];
      } else {
        axles = std::max(ChannelHitsOfBin(bin, lane.channelA),
                         lane.hasB ? ChannelHitsOfBin(bin, lane.channelB) : 0);
        if (lane.hasC) {
          axles -= std::max(ChannelHitsOfBin(bin, lane.channelC),
                            lane.hasD ? ChannelHitsOfBin(bin, lane.channelD) : 0);
        }
      }
      float& c = carry[static_cast<std::size_t>(k - 1)];
      if (std::fabs(c) < 0.00001f) c = 0.0f;
      // With factor 2 and no carry, 5 axles give u = 2.5, so 2 vehicles and a carry of 0.5 (nudged
      // up by 0.000001); the next interval's 3 axles then give u = 2.0, so 2 vehicles. A factor of
      // zero or less makes u zero, and the carry drops to zero.
      const float u = factor <= 0.0f ? 0.0f : static_cast<float>(axles) / factor + c;
      std::int32_t vehicles = 0;
      // A negative u, from more C or D hits than A or B hits, keeps its fractional part as carry,
      // clears the axles and counts no vehicles: -3 axles with factor 2 give u = -1.5, a carry
      // just below -0.5 and 0 vehicles.
      if (u < 0.0f) {
        c = u - std::trunc(u);
        if (axles < 0 && c < 0.0f) c -= 0.000001f;
        axles = 0;
      } else {
        vehicles = static_cast<std::int32_t>(u);
        c = u - static_cast<float>(vehicles);
        if (axles > 0 && c > 0.0f) c += 0.000001f;
      }
      bin[bin_slot::LaneAxles(k)] = axles;
      bin[bin_slot::LaneVehicles(k)] = vehicles;
    }
    for (int k = 1; k <= layout.laneCount; ++k) {
      totals[totals_slot::LaneVehicles(k)] += bin[bin_slot::LaneVehicles(k)];
      totals[totals_slot::kVehicles] += bin[bin_slot::LaneVehicles(k)];
    }
  }
}

// Hits of the lanes' A and B hoses that no vehicle used.
void CountUnusedHits(DeviceData& study, const RunLayout& layout) {
  // counted is indexed by channel number 1 to 4, so a hose shared by two lanes adds its kept hits
  // only once.
  std::array<bool, 5> counted{};
  std::int32_t kept = 0;
  for (int n = 1; n <= layout.laneCount; ++n) {
    const RunLane& lane = layout.lane(n);
    if (!lane.hasB) continue;
    for (const int channel : {lane.channelA, lane.channelB}) {
      if (channel < 1 || channel > 4 || counted[static_cast<std::size_t>(channel)]) continue;
      counted[static_cast<std::size_t>(channel)] = true;
      kept += study.totals[totals_slot::HitsKept(channel - 1)];
    }
  }
  // Unused hits are the A and B hoses' kept hits less the hits vehicles used, as the totals hold
  // them after every day's processing.
  study.totals[totals_slot::kUnusedHits] = kept - study.totals[totals_slot::kUsedHits];
}

}  // namespace

QVDateTime FindFirstDataTime(const BinList& bins, int hoseCount, QVDateTime startTime) {
  const int channels = std::clamp(hoseCount, 0, 4);
  int run = 0;
  QVDateTime runStart;
  for (const BINNED_DATA& bin : bins) {
    bool hasData = false;
    // A bin counts as data when any of the first hoseCount channels, at most 4, has 4 or more
    // hits.
    for (int h = 0; h < channels; ++h) hasData = hasData || bin[bin_slot::Hits(h)] >= 4;
    if (!hasData) {
      run = 0;
    } else {
      // E.g. bins at 08:00, 08:01 and 08:02 each with data return 08:00; a quiet bin at 08:01
      // would restart the run at 08:02.
      if (run == 0) runStart = bin.binStart;
      // The third bin of a run returns before its emptyAfter is looked at, so empty minutes after
      // it do not undo the run.
      if (++run == 3) return runStart;
    }
    // Empty minutes after the bin hold no hits: they break a run.
    if (bin.emptyAfter > 0) run = 0;
  }
  return startTime;
}

namespace {

int DecodeAndProcess(DeviceData& study, bool showWarnings, UserPrompt& prompt,
                     DecodeCounts* countsOut, const SegmentDone& segmentDone, DayThreads threads,
                     MergedHits merged, const DayBinned& dayBinned) {
  // The flags, the active layout and processing and the study's scheme are set up before anything
  // reads them; the scan depends on removeDwells and highResolution.
  SetProcessingFlags(study);
  study.ResetActive();
  PrepareStudyScheme(study);

  // Derived lists, totals and the unclassified carry start empty, so a study decoded again does
  // not add to its earlier results.
  study.derived.Clear();
  study.totals.Clear();
  study.unclassifiedCarry = 0;

  study.startTime.SetFromPacked(study.status.studyStart);
  const bool countOnly = study.activeLayout->IsCountOnly();

  const std::optional<MemoryEncoding> encoding =
      MemoryEncodingOf(study.identity.storageKind, study.identity.deviceKind);
  // With no decoder for the storage kind the run returns before countsOut is written, leaving it
  // as the caller had it.
  if (!encoding) return kDecodeNoDecoder;
  DecodeCounts counts;
  if (*encoding == MemoryEncoding::kTurningMovements) {
    // Turning-movement memory is not scanned; -1 bytes scanned marks that no scan ran.
    counts.bytesScanned = -1;
  } else {
    counts.bytesScanned = ScanDays(study, HitStreamFormatOf(*encoding, study.highResolution != 0),
                                   countOnly, counts, segmentDone, threads, merged, dayBinned);
  }
  // Counts reach the caller even when memory ran out, so the damage found so far can still be
  // shown.
  if (countsOut != nullptr) *countsOut = counts;
  if (counts.outOfMemory) return kDecodeOutOfMemory;
  // Warnings come only after a run that kept its memory, so a failed run shows no damage prompt.
  if (showWarnings) WarnAboutDamage(counts, prompt);

  // The layout is read from the active layout and processing after the scan, for the study-level
  // counts only.
  const RunLayout layout = ReadRunLayout(*study.activeLayout, *study.activeProcessing);
  if (countOnly) {
    if (showWarnings) CheckShortLong(study, layout, prompt);
    CountIntervalVehicles(study, layout);
    study.firstDataTime =
        FindFirstDataTime(study.derived.binnedData, study.activeLayout->hoseCount, study.startTime);
  } else {
    study.firstDataTime =
        FindFirstDataTime(study.derived.binnedData, study.activeLayout->hoseCount, study.startTime);
    CountUnusedHits(study, layout);
  }
  return 0;
}

}  // namespace

int DecodeStudy(DeviceData& study, bool showWarnings, UserPrompt& prompt, DecodeCounts* countsOut,
                const SegmentDone& segmentDone, DayThreads threads, MergedHits merged,
                const DayBinned& dayBinned) {
  // The result starts as out of memory, so a bad_alloc thrown anywhere in the run ends in the same
  // cleanup as one the scan reported.
  int result = kDecodeOutOfMemory;
  try {
    result = DecodeAndProcess(study, showWarnings, prompt, countsOut, segmentDone, threads, merged,
                              dayBinned);
  } catch (const std::bad_alloc&) {
    // Raised outside a segment's processing (the bins, the totals of count-only lanes).
  }
  // countsOut is flagged here as well, which covers a bad_alloc thrown after the scan had already
  // written counts without the flag.
  if (result == kDecodeOutOfMemory) {
    if (countsOut != nullptr) countsOut->outOfMemory = true;
    // What was built would pass for a study with little traffic: nothing of it is kept.
    study.derived.Clear();
    study.totals.Clear();
    study.processed = 0;
  }
  return result;
}

}  // namespace owb
