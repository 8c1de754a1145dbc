/*
 * Implements the read side of a report table: clearing it, finding its pages, columns, rows and
 * cells, and moving the cursor that both data sets share. The page set and the cell set write the
 * same page_, section_, row_ and column_ on one ReportData, so each page set First or Next sends
 * the cell set back to row 0, column 0. Cells are stored flat: each interval row owns
 * kReportSections blocks of columnsPerPage_ counts, starting at its firstCell.
 */
#include "reports/report_data.h"

namespace owb {

// Any type not listed here gets an empty text.
const char* RowTypeText(std::int32_t type) {
  switch (type) {
    case kTotalsRow: return "Totals";
    case kPercentOfTotalRow: return "Percent of Total";
    case kPercentOfAmRow: return "Percent of AM";
    case kPercentOfPmRow: return "Percent of PM";
    case kAmPeakTimeRow: return "AM Peak Time";
    case kAmPeakVolumeRow: return "AM Peak Volume";
    case kPmPeakTimeRow: return "PM Peak Time";
    case kPmPeakVolumeRow: return "PM Peak Volume";
    default: return "";
  }
}

ReportData::ReportData(ReportTable table) : table_(table) {}

void ReportData::Clear() {
  kind_ = 0;
  sections_.fill(false);
  column85th_ = columnMean_ = false;
  // The same value as the member's initializer, so a cleared table matches a newly constructed
  // one.
  totalColumn_ = kMaxReportColumns;
  sectionNames_.fill(std::string());
  classNames_.clear();
  pages_.clear();
  columns_.clear();
  rows_.clear();
  cells_.clear();
  columnsPerPage_ = 0;
  page_ = 0;
  section_ = 0;
  row_ = 0;
  column_ = 0;
}

bool ReportData::SectionSet(int section) const {
  // An out-of-range section answers false instead of indexing the array.
  return section >= 0 && section < kReportSections && sections_[static_cast<std::size_t>(section)];
}

bool ReportData::AnySectionSet() const {
  for (bool set : sections_) {
    if (set) return true;
  }
  return false;
}

std::span<const COLUMN_LLIST> ReportData::Columns(const PAGE_LLIST& page) const {
  // The page's firstColumn and columnCount must lie inside columns_, as std::span::subspan
  // requires.
  return std::span<const COLUMN_LLIST>(columns_).subspan(page.firstColumn, page.columnCount);
}

std::span<const REPORT_BINNED_LLIST> ReportData::Rows(const PAGE_LLIST& page) const {
  return std::span<const REPORT_BINNED_LLIST>(rows_).subspan(page.firstRow, page.rowCount);
}

std::int32_t ReportData::Cell(const REPORT_BINNED_LLIST& row, int section, std::size_t column) const {
  // Only interval rows have cells, and bad indexes give 0 rather than a read outside cells_.
  if (row.type != kIntervalRow || section < 0 || section >= kReportSections ||
      column >= columnsPerPage_) {
    return 0;
  }
  // Blocks are laid out per section: with columnsPerPage_ 5, section 2 and column 3, the index is
  // firstCell + 2*5 + 3 = firstCell + 13.
  return cells_[row.firstCell + static_cast<std::size_t>(section) * columnsPerPage_ + column];
}

const PAGE_LLIST* ReportData::Page() const {
  // page_ equal to pages_.size() means the cursor has no page.
  return page_ < pages_.size() ? &pages_[page_] : nullptr;
}

const REPORT_BINNED_LLIST* ReportData::Row() const {
  const PAGE_LLIST* page = Page();
  if (page == nullptr || row_ >= page->rowCount) return nullptr;
  return &rows_[page->firstRow + row_];
}

const COLUMN_LLIST* ReportData::Column() const {
  const PAGE_LLIST* page = Page();
  if (page == nullptr || column_ >= page->columnCount) return nullptr;
  return &columns_[page->firstColumn + column_];
}

int ReportData::NextSection(int after) const {
  // Called with -1, this finds the first set section; -1 means no further section is set.
  for (int s = after + 1; s < kReportSections; ++s) {
    if (sections_[static_cast<std::size_t>(s)]) return s;
  }
  return -1;
}

// The page data set: every page of the first set section, then every page of the next one.
// The volume table has no sections and walks its pages once.
void ReportData::PageSet::First() {
  ReportData& d = data_;
  d.row_ = d.column_ = 0;
  if (d.table_ == ReportTable::kVolume) {
    d.section_ = 0;
    // With no section set, page_ goes past the end, so Eof is true at once.
    d.page_ = d.AnySectionSet() ? 0 : d.pages_.size();
    return;
  }
  const int s = d.NextSection(-1);
  d.section_ = s < 0 ? 0 : s;
  d.page_ = s < 0 ? d.pages_.size() : 0;
}

void ReportData::PageSet::Next() {
  ReportData& d = data_;
  d.row_ = d.column_ = 0;
  // Example with 2 pages and sections 0 and 4 set: (0,p0), (0,p1), then page_ reaches 2,
  // NextSection(0) gives 4, so (4,p0), (4,p1); then NextSection(4) gives -1, page_ stays 2, and
  // Eof is true.
  if (d.page_ < d.pages_.size()) ++d.page_;
  if (d.page_ < d.pages_.size() || d.table_ == ReportTable::kVolume) return;
  const int s = d.NextSection(d.section_);
  if (s >= 0) {
    d.section_ = s;
    d.page_ = 0;
  }
}

bool ReportData::PageSet::Eof() const { return data_.page_ >= data_.pages_.size(); }

// The cell data set: the columns of the first row of the current page, then of the next row.
void ReportData::CellSet::First() { data_.row_ = data_.column_ = 0; }

void ReportData::CellSet::Next() {
  ReportData& d = data_;
  const PAGE_LLIST* page = d.Page();
  // Past the last row nothing moves, so Eof stays true.
  if (page == nullptr || d.row_ >= page->rowCount) return;
  // After the last column, the cursor wraps to column 0 of the next row.
  if (++d.column_ >= page->columnCount) {
    d.column_ = 0;
    ++d.row_;
  }
}

bool ReportData::CellSet::Eof() const { return data_.Row() == nullptr; }

}  // namespace owb
