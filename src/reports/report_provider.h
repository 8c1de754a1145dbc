#pragma once
// The report data provider: the four standard report tables and the custom report table of one
// study, rebuilt for every print or export. The caller chooses export or report mode, the
// interval and axle mode first; an export walks the tables in export mode (no statistics rows,
// rows stop after the data), a printed report in report mode.
//
//   ReportProvider provider;
//   provider.options = {.exportMode = true, .interval = range.interval, .axleMode = false};
//   provider.BuildReportData(study, range, context);   // volume, classes, speeds, gaps
//   provider.BuildCustomData(study, range, /*matrix=*/false, /*plainOnly=*/true, context);
//
// report_data.h and custom_data_sets.h say how to walk the tables.

#include "reports/all_report_data.h"
#include "reports/report_data.h"
#include "reports/report_header.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

class ReportProvider {
 public:
  ReportBuildOptions options;

  ReportData volume{ReportTable::kVolume};
  ReportData classes{ReportTable::kClasses};
  ReportData speeds{ReportTable::kSpeeds};
  ReportData gaps{ReportTable::kGaps};
  AllReportData custom;

  // Builds all four standard tables from the study's bins with the provider's options.
  void BuildReportData(const DeviceData& study, const RangeSelection& range,
                       const ReportContext& context);
  // Builds the custom table for the range (its interval is the range's).
  void BuildCustomData(const DeviceData& study, const RangeSelection& range, bool matrix,
                       bool plainOnly, const ReportContext& context);

  ReportData& Table(ReportTable table);
};

}  // namespace owb
