#pragma once
// A small study whose one-minute bins the report tests write by hand: lanes with names, the
// default speed and gap bins, a scheme of four classes (class 3 a truck class).

#include <array>
#include <string>
#include <vector>

#include "core/qv_date_time.h"
#include "core/wall_clock.h"
#include "reports/report_provider.h"
#include "settings/bin_defaults.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb::test {

inline QVDateTime At(int day, int hour, int minute) {
  // 2 March 2025 is a Sunday.
  return QVDateTime::FromParts(2025, 3, static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                               static_cast<std::uint8_t>(minute));
}

struct ReportStudy {
  DeviceData study;

  explicit ReportStudy(int lanes = 2, bool metric = false,
                       std::vector<std::string> names = {"Northbound", "Southbound", "Lane 3", "Lane 4"}) {
    study.layout.laneCount = lanes;
    for (int i = 0; i < lanes; ++i) {
      study.layout.lanes[i].enabled = 1;
      study.layout.lanes[i].name = names[static_cast<std::size_t>(i)];
    }
    study.settings.metric = metric ? 1 : 0;
    study.settings.location = "Main Street";
    study.settings.comments = "Sunny";
    study.identity.unitId = "UNIT7";
    study.identity.serialNumber = "SN123";
    study.processing.postedSpeed = 100;
    study.fileName = "site.owb";
    study.filePath = "/data/site.owb";
    SetDefaultSpeedBins(study.speedBins);
    SetDefaultGapBins(study.gapBins);
    ClassificationScheme scheme;
    scheme.SetClassCount(4);
    const char* classNames[] = {"Motorcycles", "Cars", "Trucks", "Buses"};
    for (int c = 0; c < 4; ++c) scheme.classes[static_cast<std::size_t>(c)].description = classNames[c];
    scheme.classes[2].truckClass = 1;
    scheme.schemeId = 1;
    study.AttachScheme(&scheme, "FHWA");
    study.ResetActive();
  }

  BinList& bins() { return study.derived.binnedData; }

  // Appends a bin; bins must be appended in time order.
  BINNED_DATA& Bin(QVDateTime start, int emptyAfter = 0) {
    BINNED_DATA& b = bins().Append(start, study.speedBins.numBins, 4);
    b.emptyAfter = emptyAfter;
    return b;
  }

  // Appends a bin holding `n` vehicles of lane, class, speed bin and gap bin (1-based).
  BINNED_DATA& Vehicles(QVDateTime start, int lane, int n, int cls = 2, int speedBin = 10,
                        int gapBin = 3, int axles = 2) {
    if (bins().empty() || bins().back().binStart != start) Bin(start);
    BINNED_DATA& b = bins().back();
    b[bin_slot::LaneVehicles(lane)] += n;
    b[bin_slot::LaneClass(lane, cls)] += n;
    b[bin_slot::LaneSpeed(lane, speedBin)] += n;
    b[bin_slot::LaneGap(lane, gapBin)] += n;
    b[bin_slot::LaneAxles(lane)] += n * axles;
    const std::size_t i = bins().size() - 1;
    bins().Matrix(i, lane)[static_cast<std::size_t>((speedBin - 1) * 4 + (cls - 1))] += n;
    return b;
  }

  // Sets the empty run after the last bin so the next bin starts at `next`.
  void RunUntil(QVDateTime next) {
    BINNED_DATA& b = bins().back();
    b.emptyAfter = static_cast<std::int32_t>((next.value() - b.binStart.FloorToMinutes(1).value()) /
                                             QVDateTime::kMinute) - 1;
  }
};

inline RangeSelection Range(QVDateTime start, QVDateTime end, int interval,
                            std::vector<SelectionEntry> entries) {
  RangeSelection r;
  r.start = start;
  r.end = end;
  r.interval = interval;
  r.entries = std::move(entries);
  return r;
}

inline ReportContext FrozenContext() {
  static FixedWallClock clock(LocalTimeParts{2025, 4, 1, 14, 5, 9, 0});
  ReportContext c;
  c.companyName = "Acme Traffic";
  c.programVersion = "1.2.3.4";
  c.clock = &clock;
  return c;
}

// Every value of a data set's field, First to Eof.
inline std::vector<std::string> Column(ReportDataSet& set, std::string_view field) {
  std::vector<std::string> out;
  for (set.First(); !set.Eof(); set.Next()) out.push_back(set.GetValue(field).value_or("<unset>"));
  return out;
}

}  // namespace owb::test
