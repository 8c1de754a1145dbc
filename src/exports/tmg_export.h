#pragma once
// The TMG 2022 pipe-delimited export ("TMG 2022 Pipe-delimited"): the record formats state DOTs
// submit to the FHWA. One file per node of the file list, one record kind per file:
//
//   kind 1     volume records "3": one line per day and lane, one field per interval of the day
//   kind 2     the same from axle counts
//   kind 4     classification records "C": one per interval and lane, one field per class
//   kind 8     speed records "T": one per interval and lane, the fixed 15-bin TMG speed set
//   kind 16    individual vehicle records "I": one per vehicle of every lane
//   kind 32    the hose hit list of the CSV export (its own header, no study header)
//
// Fields are separated by "|", lines end in CR LF. The station values come from the export
// fields (State FIPS code, station ID, functional classification, restrictions, and a direction
// and lane of travel for each study lane). The whole run is in English units: speeds in mph,
// spacings in tenths of feet. Speed records come from a copy of the study processed again with
// the TMG speed bins, vehicle records from a copy processed in English units; the study itself
// is never touched. Every record file is checked by the TMG validator after it is written, and
// its findings are added to the job's notes.

#include <cstdint>
#include <vector>

#include "exports/export_driver.h"
#include "exports/export_file.h"
#include "reports/all_report_data.h"

namespace owb {

// The writer of export type 12 (the driver's table calls it).
int WriteTmgExport(ExportJob& job);

// Results of one record kind.
inline constexpr int kTmgWritten = 0;
inline constexpr int kTmgNoLane = 1;
inline constexpr int kTmgNoFile = -1;
inline constexpr int kTmgNoData = -2;

// The number of speed bins of the TMG speed file.
inline constexpr int kTmgSpeedBins = 15;

// The study lanes (1..4) a TMG file entry's mask selects, in lane order: bits 0 to 3 select lanes
// 1 to 4; a mask without a lane selects lane 1, and lane 2 as well when the study has more than
// one lane. Lanes the study does not have are left out.
std::vector<int> TmgLanes(std::uint32_t laneMask, int laneCount);

// The record writers. Each takes the open file, the custom report table built for the run's
// range (plain intervals only) and the entry's lane mask.
class TMGExport {
 public:
  // dataStart: where the study's data begins (its first bin); an interval it falls inside
  // holds a part of an interval only.
  TMGExport(const ExportFields& fields, const AllReportData& table, QVDateTime dataStart = {})
      : fields_(fields), table_(table), dataStart_(dataStart) {}

  // Volume records; axles: the axle counts instead of the vehicle counts.
  int WriteVolume(ExportFile& file, std::uint32_t laneMask, bool axles);
  int WriteClassification(ExportFile& file, std::uint32_t laneMask);
  // Speed records; the table's speed bins must be the TMG set (its first bin's upper limit in
  // mph decides the bin-scheme field).
  int WriteSpeed(ExportFile& file, std::uint32_t laneMask, const SpeedBins& bins);

 private:
  struct Walk {
    std::size_t first = 0;
    std::size_t last = 0;
  };
  // The intervals to write: from the first plain interval (dropped when it does not start on a
  // whole interval of the day, or when the data began inside it) to the last plain interval.
  bool FindWalk(Walk& walk) const;
  int Prepare(ExportFile& file, std::uint32_t laneMask, std::vector<int>& lanes, Walk& walk) const;
  // "fips|station|direction|lane|yyyy|mm|dd|hh|interval" of a classification or speed record.
  void AppendIntervalKey(fmt::memory_buffer& out, int lane, QVDateTime start) const;

  const ExportFields& fields_;
  const AllReportData& table_;
  QVDateTime dataStart_;
};

// Where the study's binned data begins; the study start when it has no bins.
QVDateTime TmgDataStart(const DeviceData& study);

// The direction and lane of travel of study lane 1..4, as the export fields give them.
std::int32_t TmgDirection(const ExportFields& fields, int lane);
std::int32_t TmgLaneOfTravel(const ExportFields& fields, int lane);

// Individual vehicle records of every lane, written segment by segment as a processing run goes.
class TmgVehicleRecords {
 public:
  TmgVehicleRecords(const ExportFields& fields, QVDateTime studyStart, const RangeSelection& range);
  // vehicles: a segment of a run in English units (speeds in mph with the half for rounding).
  void Write(ExportFile& file, const VehicleList& vehicles);

  // A spacing in centimetres as TMG wants it: tenths of feet, from whole inches.
  static std::uint32_t SpacingTenthsOfFeet(std::int16_t centimetres);
  // The stored English speed (carrying +0.5 for rounding) as tenths of mph, truncated; 0 for a
  // speed that is not a number or is negative.
  static std::int64_t SpeedTenthsOfMph(double storedMph);

 private:
  const ExportFields& fields_;
  QVDateTime studyStart_;
  QVDateTime rangeStart_;
  QVDateTime rangeEnd_;
};

}  // namespace owb
