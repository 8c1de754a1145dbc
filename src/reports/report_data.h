#pragma once
// ReportData: one table of the standard reports (volume, classes, speeds or gaps), built from a
// study's one-minute bins for a range selection. Pages hold one day each from the range start;
// rows hold one report interval; columns are the lanes (volume), the classes, the speed bins or
// the gap bins, followed by "Total" (and the optional speed "Mean" and "85th %" columns). In
// report mode each page ends with statistics rows; in export mode the rows stop after the data
// runs out and there are no statistics rows.
//
// Reading a table. Two data sets walk it, the page data set and the cell data set (data_set.h):
//
//   ReportData& t = provider.classes;
//   ReportDataSet& pages = t.PageDataSet();
//   ReportDataSet& cells = t.CellDataSet();
//   for (pages.First(); !pages.Eof(); pages.Next()) {    // section by section, page by page
//     int section = t.CurrentSection();                  // 0..3 lanes 1..4, 4 total
//     t.Variable("ReportTitle");                         // "Daily Northbound Classes Report"
//     for (cells.First(); !cells.Eof(); cells.Next()) {  // row by row, column by column
//       cells.GetValue("Time");   // row text: "07:00 - 07:14", "Totals", ...
//       cells.GetValue("Count");  // cell text: "12", "-", "33.3", "07:15 - 08:14"
//     }
//   }
//
// The page data set of the volume table has no sections: it walks the pages once with section 0.
// A table whose kind has no entry in the range selection has no section set and yields nothing.
// A CSV writer that wants one section walks the page data set until CurrentSection() is that
// section and stops when it changes; it starts a new line whenever the cell data set's row
// changes (CurrentRow()). GetValue of either data set answers every variable of the table
// (Variable below): the cell names ("StatsRow", "StatsColumn", "Time", "FromTime", "ToTime",
// "Count"), the column heading ("Classification", "Lane", "Speed" or "Gap"), the report's own
// variables ("ReportTitle", "TrucksPercent", "MeanSpeed", "TotalMeanGap", ...) and the common
// ones ("StudyDate", "Location", "PrintedDateTime", ...). Writers that want numbers rather than
// texts read the records directly (Pages, Columns, Rows, Cell).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/data_set.h"
#include "reports/report_header.h"
#include "reports/report_tables.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

enum class ReportTable { kVolume, kClasses, kSpeeds, kGaps };

// What the report data provider sets before building.
struct ReportBuildOptions {
  bool exportMode = false;
  std::int32_t interval = 60;  // minutes
  bool axleMode = false;       // the volume table counts axles (with an "Axle Volume" entry)
};

class ReportData;

// Builds several tables of one study and range together (one walk over the study's bins).
void BuildReportTables(std::span<ReportData* const> tables, const DeviceData& study,
                       const RangeSelection& range, const ReportBuildOptions& options,
                       const ReportHeader& header);

class ReportData {
 public:
  explicit ReportData(ReportTable table);
  ReportData(const ReportData&) = delete;
  ReportData& operator=(const ReportData&) = delete;

  // Frees the previous pages and builds the table from the study's bins.
  void Build(const DeviceData& study, const RangeSelection& range,
             const ReportBuildOptions& options, const ReportHeader& header);
  void Clear();

  ReportTable table() const { return table_; }
  // 1 vehicle volume, 2 axle volume, 4 classes, 8 speeds, 128 gaps.
  std::int32_t kind() const { return kind_; }
  bool SectionSet(int section) const;
  bool AnySectionSet() const;
  bool exportMode() const { return options_.exportMode; }
  std::int32_t interval() const { return options_.interval; }
  bool axleMode() const { return options_.axleMode; }
  bool metric() const { return header_.metric; }
  const std::string& unitText() const { return header_.unitText; }
  std::int32_t totalColumnPosition() const { return totalColumn_; }
  const ReportHeader& header() const { return header_; }

  // The table's records.
  const std::vector<PAGE_LLIST>& Pages() const { return pages_; }
  std::span<const COLUMN_LLIST> Columns(const PAGE_LLIST& page) const;
  std::span<const REPORT_BINNED_LLIST> Rows(const PAGE_LLIST& page) const;
  // The count of an interval row in a section and column (the column's index on its page).
  std::int32_t Cell(const REPORT_BINNED_LLIST& row, int section, std::size_t column) const;

  // The two data sets (they share this table's cursor).
  ReportDataSet& PageDataSet() { return pageSet_; }
  ReportDataSet& CellDataSet() { return cellSet_; }

  // The cursor: page index (pages().size() when none), section, and the cell data set's row and
  // column index on the current page.
  std::size_t CurrentPage() const { return page_; }
  int CurrentSection() const { return section_; }
  std::size_t CurrentRow() const { return row_; }
  std::size_t CurrentColumn() const { return column_; }

  // A report variable at the cursor: the cell variables, the column heading, the report's own
  // variables, then the common ones; nullopt for an unknown name.
  std::optional<std::string> Variable(std::string_view name) const;

 private:
  class PageSet : public ReportDataSet {
   public:
    explicit PageSet(ReportData& data) : data_(data) {}
    void First() override;
    void Next() override;
    bool Eof() const override;
    std::optional<std::string> GetValue(std::string_view field) const override {
      return data_.Variable(field);
    }

   private:
    ReportData& data_;
  };
  class CellSet : public ReportDataSet {
   public:
    explicit CellSet(ReportData& data) : data_(data) {}
    void First() override;
    void Next() override;
    bool Eof() const override;
    std::optional<std::string> GetValue(std::string_view field) const override {
      return data_.Variable(field);
    }

   private:
    ReportData& data_;
  };
  friend class PageSet;
  friend class CellSet;
  friend class ReportBuilder;
  friend void BuildReportTables(std::span<ReportData* const> tables, const DeviceData& study,
                                const RangeSelection& range, const ReportBuildOptions& options,
                                const ReportHeader& header);

  const PAGE_LLIST* Page() const;
  const REPORT_BINNED_LLIST* Row() const;
  const COLUMN_LLIST* Column() const;
  int NextSection(int after) const;
  // The section whose figures the cell data set shows: 0 for volume.
  int CellSection() const { return table_ == ReportTable::kVolume ? 0 : section_; }

  std::optional<std::string> CellVariable(std::string_view name) const;
  std::optional<std::string> HeadingVariable(std::string_view name) const;
  std::optional<std::string> TableVariable(std::string_view name) const;
  std::optional<std::string> CommonVariable(std::string_view name) const;
  std::string Count() const;
  std::string SectionName(int section) const;

  ReportTable table_;
  std::int32_t kind_ = 0;
  ReportBuildOptions options_;
  ReportHeader header_;
  std::array<bool, kReportSections> sections_{};
  bool column85th_ = false;
  bool columnMean_ = false;
  std::int32_t totalColumn_ = kMaxReportColumns;
  std::array<std::string, kReportSections> sectionNames_;  // lane names; "Total"
  std::vector<std::string> classNames_;                    // class table: the legend

  std::vector<PAGE_LLIST> pages_;
  std::vector<COLUMN_LLIST> columns_;
  std::vector<REPORT_BINNED_LLIST> rows_;
  std::vector<std::int32_t> cells_;
  std::size_t columnsPerPage_ = 0;

  std::size_t page_ = 0;
  int section_ = 0;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  PageSet pageSet_{*this};
  CellSet cellSet_{*this};
};

}  // namespace owb
