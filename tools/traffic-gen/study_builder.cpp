/*
 * Turns a scenario and its generated traffic into the program's study record. BuildLayout applies
 * the scenario's layout preset to the counter's channel count and hose spacing, then uses the hose
 * placement to name any unnamed lanes by travel direction. FillStudy copies identity, status, site
 * texts, processing settings, that layout and the raw memory into a study record, and sizes the
 * memory description from the raw memory. ReadTimeOf fixes the read moment from the scenario
 * alone, so the status clock depends only on the scenario.
 */
#include "traffic-gen/study_builder.h"

#include <algorithm>
#include <fmt/format.h>

#include "traffic-gen/road_geometry.h"

namespace owb::trafficgen {
namespace {

// Paged flash of 528-byte pages as the 2- and 4-channel counters have it; a memory larger than
// its 8192 pages is described as NAND of 2048-byte pages in blocks of 64, as large units report.
constexpr std::uint16_t kFlashPageSize = 528;
constexpr std::uint16_t kFlashPageCount = 8192;
constexpr std::uint16_t kNandPageSize = 2048;
constexpr std::uint16_t kNandPagesPerBlock = 64;
constexpr std::uint16_t kNandMinBlocks = 1024;

// Used bytes up to 528 × 8192 = 4,325,376 get the paged-flash fields as quotient and remainder:
// 1000 bytes gives currentPage 1, pageOffset 472. Exactly 4,325,376 still counts as flash, with
// currentPage 8192.
void DescribeMemory(DeviceStatus& status, std::size_t used) {
  if (used <= static_cast<std::size_t>(kFlashPageSize) * kFlashPageCount) {
    status.memoryType = 1;
    status.pageSize = kFlashPageSize;
    status.pageCount = kFlashPageCount;
    status.currentPage = static_cast<std::uint16_t>(used / kFlashPageSize);
    status.pageOffset = static_cast<std::uint16_t>(used % kFlashPageSize);
    return;
  }
  // A block is 2048 × 64 = 131,072 bytes. For 5,000,000 bytes: block 38, remainder 19,264 gives
  // page 9 and offset 832.
  const std::size_t blockBytes = static_cast<std::size_t>(kNandPageSize) * kNandPagesPerBlock;
  status.memoryType = 2;
  status.nandPageSize = kNandPageSize;
  status.pagesPerBlock = kNandPagesPerBlock;
  status.nandCurrentBlock = static_cast<std::uint16_t>(used / blockBytes);
  status.nandCurrentPage = static_cast<std::uint16_t>(used % blockBytes / kNandPageSize);
  status.nandPageOffset = static_cast<std::uint16_t>(used % kNandPageSize);
  // At least 1024 blocks, otherwise one past the current block so that the block being written is
  // counted; 5,000,000 bytes gives 1024.
  status.blockCount = static_cast<std::uint16_t>(std::max<std::size_t>(kNandMinBlocks, used / blockBytes + 1));
}

// The seed's last eight decimal digits, zero-padded: seed 123 gives "TG00000123".
std::string DefaultSerial(std::uint64_t seed) { return fmt::format("TG{:08}", seed % 100000000); }

}  // namespace

// The study's start moved forward by its day count and then by twenty minutes.
QVDateTime ReadTimeOf(const Scenario& scenario) {
  QVDateTime t = scenario.start;
  t.AddDays(scenario.days);
  t.AddMinutes(20);
  return t;
}

LAYOUT_DATA BuildLayout(const Scenario& scenario) {
  LAYOUT_DATA layout;
  const LayoutPreset* preset = LayoutPresetOf(scenario.layout);
  // An unknown preset leaves the layout default-constructed, with no channels or lanes set.
  if (!preset) return layout;
  layout.SetHoseCount(ChannelCountOf(scenario));
  layout.SetAllSpacings(true, scenario.spacingCm);
  // A lane count of zero or less falls back on the preset's own count.
  const int lanes = scenario.lanes > 0 ? scenario.lanes : preset->args.lanes;
  layout.ApplyPreset(preset->args.type, lanes, preset->args.hoses, preset->args.median);

  // Unnamed lanes are named after their travel direction, numbered when a direction has several.
  const RoadGeometry road = PlaceHoses(layout);
  // Lanes are counted per direction first, so a direction with a single lane keeps the bare name.
  // Positive direction counts as northbound, anything else as southbound.
  int perDirection[2] = {0, 0};
  for (int n = 0; n < lanes; ++n) ++perDirection[road.lanes[n].direction > 0 ? 0 : 1];
  int seen[2] = {0, 0};
  for (int n = 0; n < lanes; ++n) {
    const int d = road.lanes[n].direction > 0 ? 0 : 1;
    ++seen[d];
    std::string name = scenario.laneNames[n];
    if (name.empty()) {
      name = d == 0 ? "Northbound" : "Southbound";
      // Two northbound lanes and one southbound lane give "Northbound 1", "Northbound 2" and
      // "Southbound".
      if (perDirection[d] > 1) name += fmt::format(" {}", seen[d]);
    }
    layout.lanes[n].name = name;
  }
  return layout;
}

void FillStudy(DeviceData& study, const Scenario& scenario, const LAYOUT_DATA& layout,
               const GeneratedTraffic& traffic, const ClassificationScheme* scheme) {
  const FormatInfo& format = InfoOf(scenario.format);
  study.SetModel(ModelCodeOf(scenario));
  study.SetVersion(format.versionText);
  study.identity.serialNumber = scenario.serialNumber.empty() ? DefaultSerial(scenario.seed) : scenario.serialNumber;
  study.identity.unitId = scenario.unitId;

  DeviceStatus& status = study.status;
  const QVDateTime readAt = ReadTimeOf(scenario);
  status.readTime = readAt.ToDateTime();
  status.channelCount = static_cast<std::uint8_t>(ChannelCountOf(scenario));
  // Dwell in seconds becomes rounded milliseconds capped at 255 to fit a byte: 0.03 s gives 30.
  status.unitDwell = static_cast<std::uint8_t>(std::min(255.0, scenario.dwell * 1000.0 + 0.5));  // ms
  DescribeMemory(status, traffic.memory.size());
  status.clockValid = 1;
  status.unitClock = readAt.ToPacked();
  status.startValid = 1;
  status.studyStart = scenario.start.ToPacked();

  study.settings.location = scenario.location;
  study.settings.comments = scenario.comments;
  study.settings.siteText = scenario.siteText;
  study.settings.metric = scenario.metric ? 1 : 0;

  study.processing.postedSpeed = static_cast<std::uint8_t>(scenario.postedSpeedKmh);
  study.processing.dwellA = scenario.dwell;
  study.processing.dwellB = scenario.dwell;

  study.layout = layout;
  study.rawMemory = traffic.memory;
  // A null scheme leaves the study without one; otherwise it is attached under the scenario's
  // scheme name.
  if (scheme) study.AttachScheme(scheme, scenario.scheme);
  study.modified = 1;
}

}  // namespace owb::trafficgen
