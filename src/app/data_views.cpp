/*
 * Turns a processed study's totals, layout and scheme into the texts and flags the data views lay
 * out: overview rows, two summary grids, meters, the details panel, hover hints and the graphical
 * view's zoom figures. Grid places N counted items into rows of two caption/value pairs, and both
 * summaries are built through it. BuildOverview fills identity, hose and lane rows first, then
 * returns early for count-only layouts, and fills meters only when meter settings are given.
 */
#include "app/data_views.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/study_setup.h"
#include "processing/bin_lookup.h"
#include "processing/quality_figures.h"

namespace owb {
namespace {

// Equals 1/2.54; ClusterHint uses it to turn a length in centimetres into inches.
constexpr double kViewInchesPerCm = 0.3937007874015748;
// Caps the group lines in ClusterHint, matching its "First 12 Groups" caption.
constexpr int kGroupsListed = 12;

std::string Count(std::int32_t n) { return std::to_string(n); }

// Left half: rows 0..ceil(N/2)-1; right half: the rest, on the first floor(N/2) rows.
template <class CellOf>
SummaryGrid Grid(int n, CellOf cell) {
  SummaryGrid grid;
  // A count of zero or below gives a grid with no rows.
  if (n <= 0) return grid;
  // For N=5: rows=3, rows 0..2 take items 0..2 on the left, rows 0..1 take items 3..4 on the right
  // (N/2=2), and row 2's right cells stay empty.
  const int rows = (n + 1) / 2;
  grid.cells.resize(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    auto& row = grid.cells[static_cast<std::size_t>(i)];
    cell(i, row[0], row[1]);
    if (i < n / 2) cell(i + rows, row[2], row[3]);
  }
  return grid;
}

}  // namespace

SummaryGrid ClassSummary(const COUNTER_DATA& totals, int classCount, int laneCount) {
  return Grid(classCount, [&](int i, std::string& caption, std::string& value) {
    // Classes are numbered from 1, so item i is class i+1.
    const int c = i + 1;
    caption = fmt::format("Class {}", c);
    // Classes above 64 have no slot of their own.
    if (c > totals_slot::kClasses) {
      value = "0";
    } else {
      // With a single lane the lane-1 slot is read, otherwise the study-wide slot.
      value = Count(totals[laneCount == 1 ? totals_slot::LaneClass(1, c) : totals_slot::Class(c)]);
    }
  });
}

SummaryGrid SpeedSummary(const COUNTER_DATA& totals, const SpeedBins& bins, bool metric, int laneCount) {
  // Clamping keeps a damaged bin count between 0 and kMaxBins entries.
  const int n = std::clamp(bins.numBins, 0, kMaxBins);
  return Grid(n, [&](int i, std::string& caption, std::string& value) {
    const int s = i + 1;
    caption = BinLabel(bins, metric, i, true);
    value = Count(totals[laneCount == 1 ? totals_slot::LaneSpeed(1, s) : totals_slot::Speed(s)]);
  });
}

std::string PostedSpeedText(std::uint8_t postedKmh, bool metric) {
  // A posted speed of 0 means none was set, so nothing is shown.
  if (postedKmh == 0) return {};
  return std::to_string(SpeedShown(postedKmh, metric));
}

OverviewView BuildOverview(const DeviceData& s, const MeterSettings* meterSettings) {
  OverviewView v;
  const bool metric = s.settings.metric != 0;
  const LAYOUT_DATA& layout = s.layout;
  const COUNTER_DATA& t = s.totals;
  v.identity = {
      {"Unit Type:", s.DisplayName(), {}, true},
      {"Unit ID:", std::string(s.identity.unitId.view()), {}, true},
      {"Serial #:", std::string(s.identity.serialNumber.view()), {}, true},
      {"Location:", std::string(s.settings.location.view()), {}, true},
      {"Comments:", std::string(s.settings.comments.view()), {}, true},
      {"Hose Setup:", layout.Describe(metric), {}, true},
  };
  const bool countOnly = layout.IsCountOnly();
  for (int h = 0; h < 4; ++h) {
    ViewRow& row = v.hoses[static_cast<std::size_t>(h)];
    row.caption = fmt::format("Hose {} Counts:", static_cast<char>('A' + h));
    row.value = Count(t[totals_slot::HitsKept(h)]);
    row.hint = fmt::format("Before filtering: {} hits.", t[totals_slot::HitsDecoded(h)]);
    // A hose row shows only if it falls within the layout's hose slots and is enabled.
    row.visible = h < layout.HoseSlots() && layout.hoses[static_cast<std::size_t>(h)].enabled != 0;
  }
  for (int n = 1; n <= 4; ++n) {
    const LANE_DATA& lane = layout.lanes[static_cast<std::size_t>(n - 1)];
    ViewRow& row = v.lanes[static_cast<std::size_t>(n - 1)];
    // A lane the study has not named yet is shown by its number.
    const std::string name = lane.name.view().empty() ? fmt::format("Lane {}", n) : std::string(lane.name.view());
    row.caption = name + " Vehicles:";
    row.value = Count(t[totals_slot::LaneVehicles(n)]);
    // Count-only layouts get no axle hint.
    if (!countOnly) row.hint = fmt::format("{} axles used", t[totals_slot::LaneVehicleAxles(n)]);
    row.visible = n <= layout.LaneSlots() && lane.enabled != 0;
  }
  // The total row is visible only when more than one lane is enabled.
  v.total = {"Total Vehicles:", Count(t[totals_slot::kVehicles]),
             countOnly ? std::string() : fmt::format("{} axles used", t[totals_slot::kVehicleAxles]),
             layout.EnabledLaneCount() > 1};

  v.countOnly = countOnly;
  if (countOnly) {
    bool someSpeedLane = false;
    for (int n = 1; n <= layout.LaneSlots(); ++n) {
      if (layout.lanes[static_cast<std::size_t>(n - 1)].hoseB != 0) someSpeedLane = true;
    }
    // The note appears when hit pairs are not counted although at least one lane has a second
    // hose.
    v.redundantNote = s.processing.countHitPairs == 0 && someSpeedLane;
    // Count-only views leave scheme, posted speed, summaries and meters at their empty defaults.
    return v;
  }
  v.scheme = std::string(s.schemeName.view());
  v.postedSpeed = PostedSpeedText(s.processing.postedSpeed, metric);
  // The working scheme wins over the study's own; with neither, there are 0 classes and an empty
  // class grid.
  const ClassificationScheme* scheme = s.workingScheme ? s.workingScheme.get() : s.studyScheme.get();
  const int classCount = scheme != nullptr ? scheme->classCount : 0;
  v.classSummary = ClassSummary(t, classCount, layout.laneCount);
  v.speedSummary = SpeedSummary(t, s.speedBins, metric, layout.laneCount);
  // Without meter settings the meters stay default and metersShown stays false.
  if (meterSettings == nullptr) return v;
  // Order must match meter index m: data, classification, channel quality.
  const std::array<double, 3> figures{DataQuality(t), ClassificationQuality(t, layout), ChannelQuality(t, layout)};
  for (int m = 0; m < kMeterCount; ++m) {
    MeterView& meter = v.meters[static_cast<std::size_t>(m)];
    meter.caption = std::string(MeterName(m)) + ":";
    meter.percent = figures[static_cast<std::size_t>(m)];
    meter.display = ShowMeter(meterSettings->meters[static_cast<std::size_t>(m)], meter.percent);
    if (meter.display.visible) v.metersShown = true;
  }
  return v;
}

std::vector<ViewRow> BuildDetails(const COUNTER_DATA& t) {
  namespace slot = totals_slot;
  // The details panel sums lanes 1 and 2 only, as it shows hoses A and B only.
  const std::int32_t clusters = t[slot::LaneClusters(1)] + t[slot::LaneClusters(2)];
  return {
      {"A Timestamps:", Count(t[slot::HitsDecoded(0)]), {}, true},
      {"B Timestamps:", Count(t[slot::HitsDecoded(1)]), {}, true},
      {"Total:", Count(t[slot::HitsDecoded(0)] + t[slot::HitsDecoded(1)]), {}, true},
      {"Echos Removed:", Count(t[slot::kEchoesRemoved]), {}, true},
      {"Timestamps added:", Count(t[slot::kInsertedAHits] + t[slot::kInsertedBHits]), {}, true},
      {"Clusters:", Count(clusters), {}, true},
      {"After Reclustering:", Count(clusters + t[slot::LaneClustersAdded(1)] + t[slot::LaneClustersAdded(2)]),
       fmt::format("Number of times reclustering occurred: {}",
                   t[slot::LaneReclusterings(1)] + t[slot::LaneReclusterings(2)]),
       true},
      {"Total Hits Filtered:",
       Count(t[slot::HitsDecoded(0)] + t[slot::HitsDecoded(1)] - t[slot::HitsKept(1)] - t[slot::HitsKept(0)]),
       {},
       true},
      {"Filtered A Hits:", Count(t[slot::HitsDecoded(0)] - t[slot::HitsKept(0)]), {}, true},
      {"Filtered B Hits:", Count(t[slot::HitsDecoded(1)] - t[slot::HitsKept(1)]), {}, true},
      {"Total Axles:", Count(t[slot::kVehicleAxles] + t[slot::kUnusedAxles]), {}, true},
      {"Unused Axles:", Count(t[slot::kUnusedAxles]), {}, true},
  };
}

std::string TickBytesText(const TICK_TIME& time) {
  const std::array<std::uint8_t, TICK_TIME::kTickBytes> bytes = time.TickBytes();
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += '-';
    // Each tick byte becomes two upper-case hex digits, joined by '-'.
    text += fmt::format("{:02X}", bytes[i]);
  }
  return text;
}

std::string SecondsText(double seconds) {
  // Five decimals with trailing zeros and a bare dot removed: 1.5 gives "1.50000" then "1.5", 2.0
  // gives "2", and a tiny negative gives "-0.00000" then "-0", which is turned into "0".
  std::string s = fmt::format("{:.5f}", seconds);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string HintSecondsText(double seconds) {
  // Examples: 0.25 gives ".250", -0.5 gives "-.500", 12.3 stays "12.300".
  std::string s = fmt::format("{:.3f}", seconds);
  // No whole digit is written for a time under a second.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

std::string HitHint(const TICK_TIME& time, std::int32_t deviceKind, std::uint8_t amplitude) {
  std::string hint = "Timestamp: " + HintSecondsText(time.seconds) + "\r\nBytes: " + TickBytesText(time);
  // The amplitude line is added only for device kind 8.
  if (deviceKind == 8) hint += fmt::format("\r\nAmplitude: {}", amplitude);
  return hint;
}

std::string ClusterHint(const CLUSTER_DATA& c, std::span<const std::int32_t> groupAxles, bool metric) {
  // Metric speed is truncated; otherwise it is converted to miles per hour and rounded half up, so
  // 100 gives 62.137+0.5, truncated to 62.
  const std::int64_t speed = metric ? static_cast<std::int64_t>(std::trunc(c.speed))
                                    : static_cast<std::int64_t>(std::trunc(c.speed * 0.621371192 + 0.5));
  // Metric length is shown as stored; otherwise it becomes inches, truncated, so 1450 gives 570.
  const std::int64_t length = metric ? static_cast<std::int64_t>(c.length)
                                     : static_cast<std::int64_t>(std::trunc(c.length * kViewInchesPerCm));
  std::string hint = "CLUSTER INFO\r\n";
  hint += fmt::format("Speed: {}\r\n", speed);
  hint += fmt::format("Total Length: {}\r\n", length);
  hint += fmt::format("A hits: {}\r\n", c.hitsA);
  hint += fmt::format("B hits: {}\r\n", c.hitsB);
  hint += fmt::format("Num Axle Groups: {}\r\n", c.groups);
  // Group lines need both a positive group count and given axle counts, and at most 12 are listed.
  if (c.groups > 0 && !groupAxles.empty()) {
    hint += "First 12 Groups, Axle Counts:\r\n";
    const std::size_t listed = std::min<std::size_t>(groupAxles.size(), kGroupsListed);
    for (std::size_t k = 0; k < listed; ++k) hint += fmt::format("Group #{} {} axles.\r\n", k + 1, groupAxles[k]);
  }
  return hint;
}

std::string VehicleHint(const VEHICLE_DATA& v, std::span<const std::int16_t> spacings,
                        const std::string& explanation) {
  std::string hint = fmt::format("Class: {}\r\nSpeed: {}\r\nNum Axles: {}", v.vehicleClass,
                                 static_cast<std::int64_t>(std::trunc(v.speed)), v.axleCount);
  for (std::size_t i = 0; i < spacings.size(); ++i) {
    // Spacing i lies between axles i+1 and i+2, labelled "1-2", "2-3" and so on.
    hint += fmt::format("\r\n {}-{} Spacing: {}", i + 1, i + 2, spacings[i]);
  }
  // The rule line is added only for a non-empty explanation.
  if (!explanation.empty()) hint += "\r\nRule: " + explanation;
  return hint;
}

std::span<const ZoomLevel> ZoomLevels() {
  // Levels run from widest to narrowest, and the array index is the zoom level.
  static constexpr ZoomLevel kLevels[] = {{"1 Day", 86400}, {"1 Hour", 3600}, {"15 Min", 900}, {"1 Min", 60},
                                          {"30 Sec", 30},   {"15 Sec", 15},   {"5 Sec", 5},    {"2 Sec", 2}};
  return kLevels;
}

std::int64_t TimePerPixelMs(int level, int width) {
  const auto levels = ZoomLevels();
  if (width < 1 || level < 0 || static_cast<std::size_t>(level) >= levels.size()) return 0;
  // E.g. level 1 (3600 s) at width 800 gives 3600000/800 = 4500 ms; an out-of-range level also
  // gives 0.
  return static_cast<std::int64_t>(levels[static_cast<std::size_t>(level)].seconds) * 1000 / width;
}

TimeScroll TimeScrollOf(int level) {
  TimeScroll scroll;
  const auto levels = ZoomLevels();
  // Level 0 and out-of-range levels return the hidden default scroll bar.
  if (level <= 0 || static_cast<std::size_t>(level) >= levels.size()) return scroll;
  const std::int32_t span = levels[static_cast<std::size_t>(level)].seconds;
  scroll.visible = true;
  // In tenths of a second a day is 864000; level 2 (900 s) gives page 9000, maximum 855000 and
  // step 4500.
  scroll.maximum = 864000 - span * 10;
  scroll.page = span * 10;
  scroll.step = scroll.page / 2;
  return scroll;
}

}  // namespace owb
