#pragma once
// The standard CSV export ("CSV, Standard"): one file per node of the file list, each with the
// common study header of nine lines and the part of its kind, each part with a versioned header
// of its own:
//
//   kind 1, 2    volume / axle volume per lane section   "Volume V1.03", "VolumeAxle V1.03"
//   kind 4       classes of one section                  "Class V1.03"
//   kind 8       speed bins of one section               "Speed V2.10"
//   kind 128     gap bins of one section                 "Gap V1.00"
//   kind 16      every vehicle, one line each             "VehicleTS V2.12"
//   kind 32      every hose hit, one line each            "HoseTS V2.01"
//   kind 64      volumes, classes and speeds of lanes 1-2 "All V2.03"
//   kind 256, 512  the common header only
//
// The interval kinds walk the report tables in export mode, so an export and the printed report
// always agree; the vehicle and hose hit lists stream from a processing run on a copy of the
// study; the all-in-one part reads the custom report table. Files are Windows-1252 text with
// CR LF line ends.

#include <cstdint>
#include <string>

#include "exports/export_driver.h"
#include "exports/export_file.h"

namespace owb {

// The writer of export type 0 (the driver's table calls it).
int WriteCsvExport(ExportJob& job);

// The CSV writer for one run. Each part takes the open file and the node's value: a section
// 1..5 for classes, speeds and gaps, a lane mask for the all-in-one part. A part returns 0 when
// it wrote its lines and -1 when the data has no such section (the file keeps the common header
// only).
class QVKExport {
 public:
  explicit QVKExport(ExportJob& job);

  // Writes every node of the file list in order; 0, or kExportFileNotWritten when some file
  // could not be created or written (the others are written all the same).
  int Run();

  void WriteCommonHeader(ExportFile& file, std::int32_t section);
  int WriteVolume(ExportFile& file);
  int WriteClasses(ExportFile& file, std::int32_t section);
  int WriteSpeeds(ExportFile& file, std::int32_t section);
  int WriteGaps(ExportFile& file, std::int32_t section);
  int WriteVehicleTimestamps(ExportFile& file);
  int WriteHoseTimestamps(ExportFile& file);
  int WriteAllInOne(ExportFile& file, std::uint32_t laneMask);

 private:
  void BuildVehicleModeTables();
  void BuildAxleModeTables();
  // The rows of the cell data set of the table's current page, one line per row.
  void WriteRows(ExportFile& file, ReportData& table);
  // Moves the table's page data set to the first page of a section 1..5; false when the data
  // set has none.
  bool SeekSection(ReportData& table, std::int32_t section);
  void WriteSectionRows(ExportFile& file, ReportData& table);
  void WriteTimestampHeader(ExportFile& file, std::string_view version, std::string_view title);

  ExportJob& job_;
  // The job's range with every lane entry that gives no lane standing for all lanes.
  RangeSelection range_;
  bool vehicleModeBuilt_ = false;
};

}  // namespace owb
