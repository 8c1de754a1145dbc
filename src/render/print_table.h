#pragma once
// A table as printed: a label column (the interval's time, or a statistic's name) followed by
// data columns of equal width with right-aligned figures; heading rows, shaded, repeated at the
// top of every page the table runs onto; statistics rows shaded and ruled off from the rows
// above them, never split from each other across a page break.
//
// A table wider than the page first sets its type a little smaller; if it still does not fit,
// its data columns are split into bands, each printed in full with the label column repeated,
// so no figure is ever cut off. Columns of one group (a day's lanes) stay in one band.

#include <QString>
#include <vector>

#include "render/page_flow.h"

namespace owb {

enum class RowStyle {
  kInterval,    // one report interval
  kStatistics,  // percentages, peak hours
  kTotals,      // "Totals", set in bold
};

struct HeadingCell {
  QString text;  // '\n' breaks lines
  int span = 1;  // columns it covers
};

struct PrintTableRow {
  RowStyle style = RowStyle::kInterval;
  std::vector<QString> cells;  // label first
  bool keepWithNext = false;   // on the same page as the row after it
};

struct PrintTable {
  // Each heading row's spans add up to the column count (label column included).
  std::vector<std::vector<HeadingCell>> heading;
  std::vector<PrintTableRow> rows;
  // Per data column, its group; empty: every column stands alone.
  std::vector<int> groups;
  // The narrowest a data column may be, in points.
  double minDataWidth = 0.0;
  // Widen the data columns (by up to a half) to fill the page across.
  bool fillWidth = false;

  std::size_t ColumnCount() const;
};

// The table's widths at a type scale, in points.
struct TableGeometry {
  double scale = 1.0;
  double labelWidth = 0.0;
  double dataWidth = 0.0;
  std::size_t dataColumns = 0;
  double rowHeight = 0.0;
  std::vector<double> headingHeights;

  double Width() const { return labelWidth + dataWidth * static_cast<double>(dataColumns); }
  double HeadingHeight() const;
};

TableGeometry MeasureTable(const PrintTable& table, double scale = 1.0);

// Lays the table out from the flow's current line, onto as many pages as it needs. Returns the
// width of its first band.
double FlowTable(PageFlow& flow, const PrintTable& table);

// Marks statistics rows so that they stay together on one page.
void KeepStatisticsTogether(PrintTable& table);

}  // namespace owb
