#pragma once
// What the data views show of a processed study, without their widgets: the data overview's
// rows, summaries and meters, the additional details, the texts of the timestamp list and of
// the graphical view's hints, and the graphical view's zoom levels. The windows only lay these
// out.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "processing/quality_meter.h"
#include "settings/meter_settings.h"
#include "study/device_data.h"

namespace owb {

// One caption with its value and hint; hidden rows are left out of the view, never shown as 0.
struct ViewRow {
  std::string caption;
  std::string value;
  std::string hint;
  bool visible = true;
};

// A summary grid of four columns: caption and count on the left, caption and count on the right.
struct SummaryGrid {
  std::vector<std::array<std::string, 4>> cells;
};

// C classes in ceil(C / 2) rows; with one lane lane 1's counts, else the study's.
SummaryGrid ClassSummary(const COUNTER_DATA& totals, int classCount, int laneCount);
// The study's speed bins with their unit, counted the same way.
SummaryGrid SpeedSummary(const COUNTER_DATA& totals, const SpeedBins& bins, bool metric, int laneCount);
// Empty for no posted speed; km/h for metric studies, else whole miles per hour.
std::string PostedSpeedText(std::uint8_t postedKmh, bool metric);

struct MeterView {
  std::string caption;  // "Data Quality:"
  double percent = 0.0;
  MeterDisplay display;
};

struct OverviewView {
  std::vector<ViewRow> identity;    // "Unit Type:" .. "Hose Setup:"
  std::array<ViewRow, 4> hoses;     // "Hose A Counts:" ..
  std::array<ViewRow, 4> lanes;     // "<name> Vehicles:"
  ViewRow total;                    // "Total Vehicles:"
  bool countOnly = false;           // scheme, speed, summaries and meters hidden
  bool redundantNote = false;       // the note on the redundant layout
  std::string scheme;
  std::string postedSpeed;
  SummaryGrid classSummary;
  SummaryGrid speedSummary;
  bool metersShown = false;
  std::array<MeterView, 3> meters;  // data, classification, channel quality
};

// The data overview of a processed study; meters null: no meters.
OverviewView BuildOverview(const DeviceData& study, const MeterSettings* meters);

// The additional details panel's rows, in order.
std::vector<ViewRow> BuildDetails(const COUNTER_DATA& totals);

// Texts of the timestamp views.
std::string TickBytesText(const TICK_TIME& time);  // "0C-0B-0A-00-00-00"
std::string SecondsText(double seconds);           // "0.#####"
std::string HintSecondsText(double seconds);       // "#.000"
std::string HitHint(const TICK_TIME& time, std::int32_t deviceKind, std::uint8_t amplitude);
// groupAxles: the axle count of each of the cluster's groups.
std::string ClusterHint(const CLUSTER_DATA& cluster, std::span<const std::int32_t> groupAxles, bool metric);
// explanation: the rule path or handling that made the vehicle (empty: no line for it).
std::string VehicleHint(const VEHICLE_DATA& vehicle, std::span<const std::int16_t> spacings,
                        const std::string& explanation);

// The graphical view's zoom levels 0 ("1 Day") to 7 ("2 Sec").
struct ZoomLevel {
  const char* caption;
  std::int32_t seconds;
};
std::span<const ZoomLevel> ZoomLevels();
// ms of one pixel at a level and a drawing width; 0 for a width below 1.
std::int64_t TimePerPixelMs(int level, int width);
// The time scroll bar in tenths of a second: hidden at level 0.
struct TimeScroll {
  bool visible = false;
  std::int32_t maximum = 0;
  std::int32_t page = 0;
  std::int32_t step = 0;
};
TimeScroll TimeScrollOf(int level);

}  // namespace owb
