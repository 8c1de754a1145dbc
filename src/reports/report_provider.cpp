/*
 * Builds the provider's tables for one print or export. BuildReportData hands the four standard
 * tables to BuildReportTables as one array, with the shared options and a header taken once per
 * call. BuildCustomData gives the custom table its own freshly made header.
 */
#include "reports/report_provider.h"

namespace owb {

void ReportProvider::BuildReportData(const DeviceData& study, const RangeSelection& range,
                                     const ReportContext& context) {
  ReportData* const tables[] = {&volume, &classes, &speeds, &gaps};
  BuildReportTables(tables, study, range, options, MakeReportHeader(study, range, context));
}

void ReportProvider::BuildCustomData(const DeviceData& study, const RangeSelection& range,
                                     bool matrix, bool plainOnly, const ReportContext& context) {
  custom.Build(study, range, matrix, plainOnly, MakeReportHeader(study, range, context));
}

ReportData& ReportProvider::Table(ReportTable table) {
  switch (table) {
    case ReportTable::kVolume: return volume;
    case ReportTable::kClasses: return classes;
    case ReportTable::kSpeeds: return speeds;
    case ReportTable::kGaps: return gaps;
  }
  // Reached only when table holds a value outside the four enumerators; the volume table is then
  // returned.
  return volume;
}

}  // namespace owb
