// The interval parts of the standard CSV export: volume, classes, speeds and gaps. They walk the
// report tables' data sets in export mode (no statistics rows, rows up to the end of the data),
// the same walk a printed report makes, one line per row.

#include <fmt/format.h>

#include <limits>
#include <vector>

#include "exports/csv_export.h"
#include "exports/csv_lines.h"
#include "processing/bin_lookup.h"
#include "reports/report_header.h"

namespace owb {
namespace {

// The interval in whole minutes with " Min" after it, so 15 gives "15 Min".
std::string IntervalValue(std::int32_t minutes) { return fmt::format("{} Min", minutes); }

// A variable the table does not hold gives an empty string, so the "Title:" header line is still
// written, with an empty value.
std::string Variable(ReportData& table, std::string_view name) {
  return table.Variable(name).value_or(std::string());
}

// The columns of the page the table's page data set stands on.
std::span<const COLUMN_LLIST> CurrentColumns(const ReportData& table) {
  // A current page index at or past the page count (no pages, for instance) gives no columns
  // instead of indexing past the end of Pages().
  if (table.CurrentPage() >= table.Pages().size()) return {};
  return table.Columns(table.Pages()[table.CurrentPage()]);
}

}  // namespace

// Walks the cell data set of the page the table stands on. A new line starts each time the table's
// current row changes. The first cell of a row adds its "Time" value, and every cell, that first
// one included, adds a comma and its "Count". For example, two rows of three cells give "t1,c,c,c"
// and "t2,c,c,c". Cells of one row must come one after another, or that row is split over two
// lines.
void QVKExport::WriteRows(ExportFile& file, ReportData& table) {
  ReportDataSet& cells = table.CellDataSet();
  constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();
  std::size_t row = kNoRow;
  for (cells.First(); !cells.Eof(); cells.Next()) {
    if (table.CurrentRow() != row) {
      if (row != kNoRow) file.EndLine();
      row = table.CurrentRow();
      file.Append(cells.GetValue("Time").value_or(std::string()));
    }
    file.Append(',');
    file.Append(cells.GetValue("Count").value_or(std::string()));
  }
  if (row != kNoRow) file.EndLine();
}

// The section is 1-based while the table's CurrentSection is 0-based. True leaves the page data
// set on the first page of that section, where WriteSectionRows and CurrentColumns expect it.
// False means nothing of the part is written.
bool QVKExport::SeekSection(ReportData& table, std::int32_t section) {
  if (section < 1 || section > kReportSections) return false;
  // A lane the study's layout does not have has no data, whatever its mask selected.
  const bool laneSection = section < kReportSections;  // 1..4; 5 is the total
  // With a layout of two lane slots, section 3 is refused at once, while section 5, the total, is
  // still searched for.
  if (laneSection && section > ActiveLayout(job_.study).LaneSlots()) return false;
  ReportDataSet& pages = table.PageDataSet();
  for (pages.First(); !pages.Eof(); pages.Next()) {
    if (table.CurrentSection() == section - 1) return true;
  }
  return false;
}

// Starts at the page SeekSection left and writes pages while the section stays the same. It stops
// at the first page of another section, so a section's pages must be consecutive.
void QVKExport::WriteSectionRows(ExportFile& file, ReportData& table) {
  ReportDataSet& pages = table.PageDataSet();
  // The section is captured before the loop, because Next() moves CurrentSection on to the
  // following page's section.
  const int section = table.CurrentSection();
  for (; !pages.Eof() && table.CurrentSection() == section; pages.Next()) WriteRows(file, table);
}

// It never fails: it returns 0 even when the table has no columns and no rows are written.
int QVKExport::WriteVolume(ExportFile& file) {
  ReportData& table = job_.provider.volume;
  const bool axles = table.kind() == kKindAxleVolume;
  WriteHeaderLine(file, "Export Version:", axles ? "VolumeAxle V1.03" : "Volume V1.03");
  WriteHeaderLine(file, "Interval:", IntervalValue(range_.interval));
  WriteHeaderLine(file, "Title:", axles ? "Axle Volume" : "Vehicle Volume");
  ReportDataSet& pages = table.PageDataSet();
  // The data set is placed on the first page so that CurrentColumns reads that page's columns for
  // the headings.
  pages.First();
  // The volume table is not split into sections: one column per selected lane (and "Total"),
  // the headings those of the first page.
  std::vector<std::string> headings = {"Date/Time"};
  for (const COLUMN_LLIST& column : CurrentColumns(table)) headings.push_back(column.name);
  WriteHeadingLine(file, headings);
  // Without columns, only the three header lines and the "Date/Time" heading are written.
  if (headings.size() == 1) return 0;
  // Every page is written, whatever its section, since the volume table has one section.
  for (; !pages.Eof(); pages.Next()) WriteRows(file, table);
  return 0;
}

int QVKExport::WriteClasses(ExportFile& file, std::int32_t section) {
  ReportData& table = job_.provider.classes;
  // -1 comes before any line is written, so a missing section leaves nothing of this part in the
  // file.
  if (!SeekSection(table, section)) return -1;
  const ReportHeader& header = table.header();
  WriteHeaderLine(file, "Export Version:", "Class V1.03");
  WriteHeaderLine(file, "Scheme:", header.schemeName);
  WriteHeaderLine(file, "Scheme ID:", fmt::format("{}", static_cast<std::uint32_t>(header.schemeId)));
  WriteHeaderLine(file, "Interval:", IntervalValue(range_.interval));
  WriteHeaderLine(file, "Title:", Variable(table, "ReportTitle"));
  std::vector<std::string> headings = {"Date/Time"};
  for (const COLUMN_LLIST& column : CurrentColumns(table)) {
    // Class columns are named by their id, so id 3 gives "Class #3".
    headings.push_back(column.type == kTotalColumn ? std::string("Total")
                                                   : fmt::format("Class #{}", column.id));
  }
  WriteHeadingLine(file, headings);
  WriteSectionRows(file, table);
  return 0;
}

int QVKExport::WriteSpeeds(ExportFile& file, std::int32_t section) {
  ReportData& table = job_.provider.speeds;
  // Same refusal as for classes: -1 before any header line.
  if (!SeekSection(table, section)) return -1;
  const ReportHeader& header = table.header();
  WriteHeaderLine(file, "Export Version:", "Speed V2.10");
  WriteHeaderLine(file, "Posted Speed:",
                  fmt::format("{}", PostedSpeedInUnit(header.postedSpeedKmh, header.metric)));
  WriteHeaderLine(file, "Interval:", IntervalValue(range_.interval));
  WriteHeaderLine(file, "Title:", Variable(table, "ReportTitle"));
  std::vector<std::string> headings = {"Date/Time"};
  for (const COLUMN_LLIST& column : CurrentColumns(table)) {
    switch (column.type) {
      case kTotalColumn: headings.push_back("Total"); break;
      case kMeanColumn: headings.push_back("Mean Speed"); break;
      case kPercentile85Column: headings.push_back("85th Percentile"); break;
      default:
        // Column ids start at 1 and bins at 0, so column 1 takes the label of bin 0.
        headings.push_back(BinLabel(job_.study.speedBins, header.metric, column.id - 1, true));
        break;
    }
  }
  WriteHeadingLine(file, headings);
  WriteSectionRows(file, table);
  return 0;
}

int QVKExport::WriteGaps(ExportFile& file, std::int32_t section) {
  ReportData& table = job_.provider.gaps;
  if (!SeekSection(table, section)) return -1;
  WriteHeaderLine(file, "Export Version:", "Gap V1.00");
  WriteHeaderLine(file, "Interval:", IntervalValue(range_.interval));
  WriteHeaderLine(file, "Title:", Variable(table, "ReportTitle"));
  std::vector<std::string> headings = {"Date/Time"};
  for (const COLUMN_LLIST& column : CurrentColumns(table)) {
    headings.push_back(column.type == kTotalColumn
                           ? std::string("Total")
                           : BinLabel(job_.study.gapBins, column.id - 1, true));
  }
  WriteHeadingLine(file, headings);
  WriteSectionRows(file, table);
  return 0;
}

}  // namespace owb
