/*
 * Writes the Geocounts text file. WriteGeocountsExport builds the plain-interval custom table,
 * picks the path, kind and lane mask from the file list or from the caller's station text, and
 * hands an open ExportFile to a GeocountsExport writer. The writer emits a shared header through
 * Head, then either per-interval axle counts from the custom table or one V line per vehicle,
 * decoded segment by segment from the study. A result of 1 from the writer becomes a note on the
 * job rather than a failure.
 */
#include "exports/geocounts_export.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <vector>

#include "exports/export_destination.h"
#include "exports/safe_file_name.h"
#include "processing/study_copy.h"
#include "reports/report_header.h"

namespace owb {
namespace {

// One over 2.54; GeocountsLength cuts the product down to whole inches before dividing by 12.
constexpr double kInchesPerCentimetre = 0.39370078740157477;

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// "YYYY/MM/DD,HH:MM:00.000".
std::string PeriodTime(QVDateTime t) {
  return fmt::format("{:04}/{:02}/{:02},{:02}:{:02}:00.000", t.Year(), t.Month(), t.Day(), t.Hour(),
                     t.Minute());
}

std::string_view TimeResolution(int interval) {
  switch (interval) {
    case 1:
      return "m1";
    case 5:
      return "m5";
    case 15:
      return "m15";
    case 60:
      return "hr";
    default:
      // An empty view tells WriteCounts that Geocounts does not take the interval; it then writes
      // an FE line and returns 1.
      return {};
  }
}

class GeocountsExport {
 public:
  GeocountsExport(ExportJob& job, ExportFile& file)
      : job_(job), file_(file), metric_(ActiveSettings(job.study).metric != 0) {}

  int WriteCounts(std::uint32_t laneMask) {
    if (!file_.isOpen()) return -1;
    const AllReportData& table = job_.provider.custom;
    std::vector<int> lanes;
    // Bit 0 of the mask is lane 1, and only lanes 1 to 4 that the table has are kept: mask 0b1010
    // with three lanes keeps lane 2 alone. SC and T lines number the kept lanes by position (j +
    // 1), not by layout number.
    for (int lane = 1; lane <= 4 && lane <= table.laneCount(); ++lane) {
      if ((laneMask & (1u << (lane - 1))) != 0) lanes.push_back(lane);
    }
    if (lanes.empty()) return 1;
    const std::optional<std::size_t> first = table.FirstPlainInterval();
    const std::optional<std::size_t> last = table.LastPlainInterval();
    const int interval = table.interval();
    QVDateTime from = job_.range.start;
    QVDateTime to = job_.range.end;
    // SR runs from the first plain interval's start to the end of the last one, so a last start of
    // 14:45 with 15-minute intervals gives 15:00. Without plain intervals the job's range is used.
    if (first && last) {
      from = table.Intervals()[*first].start;
      to = table.Intervals()[*last].start;
      to.AddMinutes(interval);
    }
    Head(from, to);
    const std::string_view resolution = TimeResolution(interval);
    // The header is already written at this point, so a refused interval still leaves a file
    // holding the header and the FE line.
    if (resolution.empty()) {
      Line(fmt::format("FE Interval selected was {}mins, which is not allowed by Geocounts.",
                       interval));
      return 1;
    }
    Line(fmt::format("TD {}", resolution));
    Line("TF axles");
    const LAYOUT_DATA& layout = ActiveLayout(job_.study);
    for (std::size_t j = 0; j < lanes.size(); ++j) {
      const int lane = lanes[j];
      Line(fmt::format(
          "SC {},{}", j + 1,
          GeocountsDirectionCode(layout.lanes[static_cast<std::size_t>(lane - 1)].name.view())));
    }
    // With no plain interval the file ends after the SC lines and the result is still 0.
    if (!first || !last) return 0;
    const int axles = table.ColumnPosition(kCustomAxles, 0);
    for (std::size_t i = *first; i <= *last; ++i) {
      const IntervalNode& node = table.Intervals()[i];
      // Intervals marked noData produce no line at all.
      if (node.noData) continue;
      const QVDateTime t = node.start;
      std::string prefix =
          fmt::format("T;{:04}/{:02}/{:02},{:02}", t.Year(), t.Month(), t.Day(), t.Hour());
      // The period within the hour, counted from 1: at 15 minutes, 10:30 gives 30 / 15 + 1 = 3.
      // Hourly data always gets 0.
      prefix += interval == 60 ? std::string(",0") : fmt::format(",{}", t.Minute() / interval + 1);
      for (std::size_t j = 0; j < lanes.size(); ++j) {
        Line(fmt::format("{},{};{};", prefix, j + 1, table.Count(i, lanes[j] - 1, axles)));
      }
    }
    return 0;
  }

  // Covers the job's whole range and lists every lane slot of the layout in SC lines, ignoring any
  // lane mask.
  int WriteVehicles() {
    if (!file_.isOpen()) return -1;
    const DeviceData& study = job_.study;
    Head(job_.range.start, job_.range.end);
    Line("SL station,0,description," + GeocountsEscape(ActiveSettings(study).location.view()));
    const LAYOUT_DATA& layout = ActiveLayout(study);
    for (int lane = 1; lane <= layout.LaneSlots(); ++lane) {
      Line(fmt::format(
          "SC {},{}", lane,
          GeocountsDirectionCode(layout.lanes[static_cast<std::size_t>(lane - 1)].name.view())));
    }
    Line("VV speed,vclass,wbase,naxles");
    Line("VA aspace");
    Line("TD off");
    // The callback runs once per decoded segment, so vehicles are written as they arrive and are
    // not collected first.
    DecodeStudyCopy(study, [&](const DeviceData& segment) { Vehicles(segment.derived.vehicles); });
    return 0;
  }

 private:
  void Line(std::string_view text) {
    file_.Append(text);
    file_.EndLine();
  }

  void Head(QVDateTime from, QVDateTime to) {
    const DeviceData& study = job_.study;
    Line(fmt::format("GK {}", kGeocountsIdentifier));
    // The version text comes from the custom table's report header.
    Line("FV 1,Orlenta Workbench v" + job_.provider.custom.header().programVersion);
    Line(metric_ ? "FU metric" : "FU uscustomary");
    Line("SR " + PeriodTime(from) + "," + PeriodTime(to));
    Line("SN " + std::string(study.identity.serialNumber.view()));
  }

  void Vehicles(const VehicleList& vehicles) {
    const QVDateTime studyStart = job_.study.startTime;
    for (const VEHICLE_DATA& v : vehicles) {
      // Vehicle times are seconds after the study start. Only vehicles in [range.start, range.end)
      // are written.
      const QVDateTime at = studyStart.AddSeconds(v.firstHitA.seconds);
      if (at < job_.range.start) continue;
      // Vehicles come in time order: the rest of the segment lies after the range too.
      if (!(at < job_.range.end)) break;
      const std::span<const std::int16_t> spacings = vehicles.Spacings(v);
      // Spacings lie between axles, so n axles give n - 1 of them. The count is capped by the
      // spacings actually stored, and a vehicle without axles gets none.
      const int count =
          std::min(v.axleCount > 0 ? v.axleCount - 1 : 0, static_cast<int>(spacings.size()));
      std::int64_t sum = 0;
      for (int i = 0; i < count; ++i) {
        // The stored int16 is read as unsigned, so a spacing above 32767 cm does not add a
        // negative amount.
        sum += static_cast<std::uint16_t>(spacings[static_cast<std::size_t>(i)]);
      }
      // NaN fails both comparisons, so it prints as 0, as do speeds beyond ±1e15.
      const double speed = v.speed > -1e15 && v.speed < 1e15 ? v.speed : 0.0;
      // Formats straight into the file's current line buffer; EndLine closes the line once the
      // spacings are appended.
      fmt::memory_buffer& out = file_.line();
      fmt::format_to(
          fmt::appender(out),
          FMT_COMPILE("V;{:04}/{:02}/{:02},{:02}:{:02}:{:02}.{:03},{};{},{},{:.3f},{};0;"),
          at.Year(), at.Month(), at.Day(), at.Hour(), at.Minute(), at.Second(),
          at.value() % QVDateTime::kSecond / 1000, static_cast<int>(v.lane),
          static_cast<std::int64_t>(speed), static_cast<int>(v.vehicleClass),
          GeocountsLength(sum, metric_), static_cast<int>(v.axleCount));
      for (int i = 0; i < count; ++i) {
        const auto cm = static_cast<std::uint16_t>(spacings[static_cast<std::size_t>(i)]);
        fmt::format_to(fmt::appender(out), FMT_COMPILE("{:.3f};"), GeocountsLength(cm, metric_));
      }
      file_.EndLine();
    }
  }

  ExportJob& job_;
  ExportFile& file_;
  bool metric_;
};

}  // namespace

// Matches the upper-cased name by substring or exact letters, in an order that decides ties. TOTAL
// comes first, so "North Total" gives 9. North or south is tested before east or west, so
// "Southwest" gives 6 and "Northbound" gives 1. Exact "E" gives 3, and "NE" alone gives 2.
int GeocountsDirectionCode(std::string_view laneName) {
  const std::string n = Upper(laneName);
  const bool north = Contains(n, "NORTH") || n == "N";
  const bool south = Contains(n, "SOUTH") || n == "S";
  if (Contains(n, "TOTAL")) {
    return Contains(n, "NORTH") || Contains(n, "SOUTH") || Contains(n, "NS") ? 9 : 0;
  }
  if (north) return Contains(n, "EAST") ? 2 : Contains(n, "WEST") ? 8 : 1;
  if (south) return Contains(n, "EAST") ? 4 : Contains(n, "WEST") ? 6 : 5;
  if (Contains(n, "EAST") || n == "E") return 3;
  if (Contains(n, "WEST") || n == "W") return 7;
  if (n == "NE") return 2;
  if (n == "NW") return 8;
  if (n == "SE") return 4;
  if (n == "SW") return 6;
  return 255;
}

// Works one character at a time, so "a,b\c" becomes "a\,b\\c" whichever rule is listed first.
std::string GeocountsEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == ',') {
      out += "\\,";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// 250 cm gives 2.5 in metric. Otherwise 250 × 0.3937 = 98.4 is cut to 98 inches, and 98 / 12 ≈
// 8.167 feet.
double GeocountsLength(std::int64_t centimetres, bool metric) {
  if (metric) return static_cast<double>(centimetres) * 0.01;
  const auto inches =
      static_cast<std::int64_t>(static_cast<double>(centimetres) * kInchesPerCentimetre);
  return static_cast<double>(inches) / 12.0;
}

int WriteGeocountsExport(ExportJob& job) {
  // The table is built before the path is chosen, because a named file takes its start time from
  // the first plain interval.
  job.provider.BuildCustomData(job.study, job.range, /*matrix=*/false, /*plainOnly=*/true,
                               job.context);
  std::string path;
  std::int32_t kind = 0;
  std::uint32_t mask = 0;
  // Without caller text, the first file-list entry supplies path, kind and mask. An empty list
  // returns 0 with nothing written.
  if (job.callerText.empty()) {
    if (job.files.GetEntry(1, path, kind, mask) != 0) return 0;
  } else {
    // With caller text, the first range entry supplies kind and lanes. The name is made from the
    // folder, the text and the first plain interval's start, or the range start when there is
    // none.
    if (job.range.entries.empty()) return 0;
    kind = job.range.entries.front().kind;
    mask = job.range.entries.front().laneMask;
    const AllReportData& table = job.provider.custom;
    const std::optional<std::size_t> first = table.FirstPlainInterval();
    const QVDateTime start = first ? table.Intervals()[*first].start : job.range.start;
    path = JoinExportPath(job.files.directory(),
                          FreeGeocountsFileName(job.files.directory(), job.callerText, start));
  }
  ExportFile file;
  if (!file.Create(path)) return kExportFileNotWritten;
  // Recorded as soon as the file is created, before any content is written.
  job.written.push_back(path);
  GeocountsExport writer(job, file);
  // Every kind except the vehicle list is written as counts.
  const int result = kind == kKindVehicleList ? writer.WriteVehicles() : writer.WriteCounts(mask);
  if (!file.Close()) return kExportFileNotWritten;
  if (result == 1) {
    job.notes.push_back(fmt::format(
        "Geocounts: {}: no lane 1 to 4 selected, or an interval Geocounts does not take", path));
  }
  return 0;
}

}  // namespace owb
