/*
 * Measures a PrintTable and lays it onto the pages of a PageFlow as text, box and line items.
 * FlowTable measures at full size and, when the table is too wide, retries at type scales stepping
 * down by 0.02 to no less than 0.82; it may then widen the data columns to fill the page, splits
 * the data columns into bands that fit across, and has a TablePainter draw each band in turn. The
 * painter starts a segment with the heading on each page the band runs onto, draws the rows with
 * stripes and shading, and closes each segment with column rules and a frame. Text widths come
 * from TextWidth through a cache that lives for one measurement.
 */
#include "render/print_table.h"

#include <QHash>
#include <algorithm>

namespace owb {
namespace {

constexpr double kCellPadding = 2.5;
constexpr double kRowPadding = 2.4;
// Tables wider than the page are set at no less than this share of their type size.
constexpr double kSmallestScale = 0.82;
// Vertical space between one band and the next.
constexpr double kBandGap = 10.0;
// Filling the page across widens data columns by at most this much.
constexpr double kMostFill = 1.5;

// Only interval rows use the plain cell font; statistics and totals rows are bold.
FontRole RoleOf(RowStyle style) {
  return style == RowStyle::kInterval ? FontRole::kCell : FontRole::kCellBold;
}

// Widths of texts, remembered: a month of rows repeats the same few hundred figures.
class WidthCache {
 public:
  explicit WidthCache(double scale) : scale_(scale) {}
  // Any role other than kCell shares the bold table; the cached widths hold for the one scale
  // given at construction, so each MeasureTable call makes a fresh cache.
  double Of(FontRole role, const QString& text) {
    QHash<QString, double>& cache = role == FontRole::kCell ? plain_ : bold_;
    auto it = cache.constFind(text);
    if (it != cache.constEnd()) return *it;
    const double w = TextWidth(role, text, scale_);
    cache.insert(text, w);
    return w;
  }

 private:
  double scale_;
  QHash<QString, double> plain_;
  QHash<QString, double> bold_;
};

// Newlines plus one, so "Mon\nLane 1" counts two lines.
int LineCount(const QString& text) { return static_cast<int>(text.count(QLatin1Char('\n'))) + 1; }

// The first column of each heading cell.
std::vector<std::size_t> CellStarts(const std::vector<HeadingCell>& row) {
  // A span below 1 counts as 1; spans {1, 3, 3} give starts {0, 1, 4}.
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (const HeadingCell& c : row) {
    starts.push_back(at);
    at += static_cast<std::size_t>(std::max(1, c.span));
  }
  return starts;
}

// Data columns [first, last) printed together with the label column.
struct Band {
  std::size_t first = 1;
  std::size_t last = 1;
};

// Bands start at column 1, column 0 being the label. Each band adds whole groups while the label
// width plus its data widths fit, but always takes its first group even if that alone overflows,
// so the loop always moves on. With label 40, data 30 and width 200, five columns use 190 and a
// sixth would use 220, so the first band is {1, 6} and the next starts at column 6.
std::vector<Band> SplitIntoBands(const PrintTable& table, const TableGeometry& g, double width) {
  const std::size_t columns = table.ColumnCount();
  auto groupOf = [&](std::size_t column) {
    const std::size_t i = column - 1;
    // A column past the end of groups is a group of its own, numbered by its column index.
    return i < table.groups.size() ? table.groups[i] : static_cast<int>(column);
  };
  std::vector<Band> bands;
  std::size_t c = 1;
  while (c < columns) {
    Band band{c, c};
    double used = g.labelWidth;
    while (band.last < columns) {
      // The whole group of the next column, or nothing of it.
      std::size_t end = band.last;
      const int group = groupOf(end);
      while (end < columns && groupOf(end) == group) ++end;
      const double groupWidth = g.dataWidth * static_cast<double>(end - band.last);
      // The small tolerance keeps a band that fits exactly from breaking on rounding.
      if (band.last > band.first && used + groupWidth > width + 1e-6) break;
      used += groupWidth;
      band.last = end;
    }
    bands.push_back(band);
    c = band.last;
  }
  return bands;
}

class TablePainter {
 public:
  TablePainter(PageFlow& flow, const PrintTable& table, const TableGeometry& g, Band band)
      : flow_(flow), table_(table), g_(g), band_(band) {}

  double Width() const {
    return g_.labelWidth + g_.dataWidth * static_cast<double>(band_.last - band_.first);
  }

  void Run() {
    const double rowHeight = g_.rowHeight;
    // Room for the heading and the first keep-together run, so a heading never stands alone at the
    // foot of a page.
    flow_.EnsureRoom(g_.HeadingHeight() + rowHeight * static_cast<double>(RunLength(0)));
    BeginSegment();
    for (std::size_t r = 0; r < table_.rows.size(); ++r) {
      const double need = rowHeight * static_cast<double>(RunLength(r));
      const bool runFitsFreshPage = need <= flow_.FreshHeight() - g_.HeadingHeight();
      // A break comes before row r when its run does not fit the rest of the page and either it
      // fits a fresh page below a heading, or not even one row fits. A run taller than any page is
      // thus drawn row by row, breaking only where a single row no longer fits.
      if (need > flow_.Remaining() && (runFitsFreshPage || rowHeight > flow_.Remaining())) {
        EndSegment();
        flow_.ContinuePage();
        BeginSegment();
      }
      DrawRow(r);
    }
    EndSegment();
  }

 private:
  // Rows from r that must share a page.
  std::size_t RunLength(std::size_t r) const {
    // The run grows while its last row is marked keepWithNext and a row follows it; with rows 5, 6
    // and 7 marked and row 8 not, RunLength(5) is 4, rows 5 to 8.
    std::size_t n = 1;
    while (r + n - 1 < table_.rows.size() && table_.rows[r + n - 1].keepWithNext &&
           r + n < table_.rows.size()) {
      ++n;
    }
    return n;
  }

  double ColumnX(std::size_t column) const {
    if (column == 0) return flow_.left();
    // Data columns are placed from the band's first column, so every band starts right after the
    // label column.
    return flow_.left() + g_.labelWidth + g_.dataWidth * static_cast<double>(column - band_.first);
  }
  double ColumnWidth(std::size_t column) const { return column == 0 ? g_.labelWidth : g_.dataWidth; }
  // Must match groupOf in SplitIntoBands, or rules and bands would disagree on where groups start.
  int GroupOf(std::size_t column) const {
    const std::size_t i = column - 1;
    return i < table_.groups.size() ? table_.groups[i] : static_cast<int>(column);
  }
  bool InBand(std::size_t column) const {
    return column == 0 || (column >= band_.first && column < band_.last);
  }

  // Each segment restarts the stripes and the previous style, so the first row under a heading is
  // unshaded and not ruled a second time.
  void BeginSegment() {
    segmentTop_ = flow_.y();
    DrawHeading();
    stripe_ = false;
    previous_ = RowStyle::kInterval;
  }

  void DrawHeading() {
    const double x = flow_.left();
    const double w = Width();
    double y = flow_.y();
    flow_.Add(BoxItem{QRectF(x, y, w, g_.HeadingHeight()), report_colors::kHeadingFill});
    for (std::size_t h = 0; h < table_.heading.size(); ++h) {
      const auto& row = table_.heading[h];
      const double height = g_.headingHeights[h];
      const std::vector<std::size_t> starts = CellStarts(row);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const std::size_t first = starts[i];
        // A heading cell is drawn only when its first column lies in this band.
        if (!InBand(first)) continue;
        const std::size_t span = static_cast<std::size_t>(std::max(1, row[i].span));
        double cellWidth = 0.0;
        for (std::size_t c = first; c < first + span; ++c) cellWidth += ColumnWidth(c);
        const double cx = ColumnX(first);
        // The label heading is left-aligned and the others centred; all are bottom-aligned, so
        // headings of different line counts share a base line.
        flow_.AddText(QRectF(cx + kCellPadding, y, cellWidth - 2 * kCellPadding, height),
                      (first == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignBottom,
                      FontRole::kCellBold, row[i].text, g_.scale);
        if (first > 0) {
          flow_.Add(LineItem{QLineF(cx, y, cx, y + height), 0.3, report_colors::kHairline});
        }
      }
      y += height;
      if (h + 1 < table_.heading.size()) {
        // A thin rule under a row of group headings, over the columns it spans.
        flow_.Add(LineItem{QLineF(x + g_.labelWidth, y, x + w, y), 0.3, report_colors::kHairline});
      }
    }
    // flow_.y() has not yet advanced, so this rule is the heading's top and the next one its
    // bottom.
    flow_.Add(LineItem{QLineF(x, flow_.y(), x + w, flow_.y()), 0.8, report_colors::kRule});
    flow_.Add(LineItem{QLineF(x, y, x + w, y), 0.8, report_colors::kRule});
    flow_.Advance(g_.HeadingHeight());
  }

  void DrawRow(std::size_t r) {
    const PrintTableRow& row = table_.rows[r];
    const double x = flow_.left();
    const double w = Width();
    const double y = flow_.y();
    const double h = g_.rowHeight;
    if (row.style != RowStyle::kInterval) {
      flow_.Add(BoxItem{QRectF(x, y, w, h), report_colors::kStatisticsFill});
    } else if (stripe_) {
      flow_.Add(BoxItem{QRectF(x, y, w, h), report_colors::kStripeFill});
    }
    // The stripe toggles only on interval rows, so every second interval row is shaded and the
    // pattern carries on past statistics rows.
    if (row.style == RowStyle::kInterval) stripe_ = !stripe_;
    // A firm rule between the last interval row and the first statistics or totals row, left out
    // at the top of a segment where the heading's rule already lies.
    if (row.style != RowStyle::kInterval && previous_ == RowStyle::kInterval && y > segmentTop_) {
      flow_.Add(LineItem{QLineF(x, y, x + w, y), 0.8, report_colors::kRule});
    }
    previous_ = row.style;

    const FontRole role = RoleOf(row.style);
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      // Empty cells and cells outside the band draw nothing.
      if (!InBand(c) || row.cells[c].isEmpty()) continue;
      const double cx = ColumnX(c);
      const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
      flow_.AddText(QRectF(cx + kCellPadding, y, ColumnWidth(c) - 2 * kCellPadding, h), align,
                    c == 0 && row.style == RowStyle::kStatistics ? FontRole::kCellBold : role,
                    row.cells[c], g_.scale);
    }
    flow_.Advance(h);
  }

  // The column rules and the frame of the part of the table on this page.
  void EndSegment() {
    // Column rules start below the heading, while the frame also encloses it.
    const double top = segmentTop_ + g_.HeadingHeight();
    const double bottom = flow_.y();
    const double x = flow_.left();
    for (std::size_t c = band_.first; c < band_.last; ++c) {
      const double cx = ColumnX(c);
      // Groups (the days of a week) are ruled off more firmly than the columns within them.
      const bool groupStart = !table_.groups.empty() && c > band_.first && GroupOf(c) != GroupOf(c - 1);
      flow_.Add(LineItem{QLineF(cx, top, cx, bottom), groupStart ? 0.6 : 0.3,
                         groupStart ? report_colors::kRule : report_colors::kHairline});
    }
    const double right = x + Width();
    flow_.Add(LineItem{QLineF(x, segmentTop_, x, bottom), 0.6, report_colors::kRule});
    flow_.Add(LineItem{QLineF(right, segmentTop_, right, bottom), 0.6, report_colors::kRule});
    flow_.Add(LineItem{QLineF(x, bottom, right, bottom), 0.6, report_colors::kRule});
  }

  PageFlow& flow_;
  const PrintTable& table_;
  const TableGeometry& g_;
  Band band_;
  double segmentTop_ = 0.0;
  bool stripe_ = false;
  RowStyle previous_ = RowStyle::kInterval;
};

}  // namespace

// The widest heading row's span total or the longest row's cell count, label column included; an
// empty table gives 0.
std::size_t PrintTable::ColumnCount() const {
  std::size_t n = 0;
  for (const auto& row : heading) {
    std::size_t spans = 0;
    for (const HeadingCell& c : row) spans += static_cast<std::size_t>(std::max(1, c.span));
    n = std::max(n, spans);
  }
  for (const PrintTableRow& row : rows) n = std::max(n, row.cells.size());
  return n;
}

double TableGeometry::HeadingHeight() const {
  double h = 0.0;
  for (double x : headingHeights) h += x;
  return h;
}

// The label width is the widest column-0 text of rows and headings; all data columns share one
// width, that of the widest figure in any of them.
TableGeometry MeasureTable(const PrintTable& table, double scale) {
  TableGeometry g;
  g.scale = scale;
  const std::size_t columns = table.ColumnCount();
  g.dataColumns = columns > 0 ? columns - 1 : 0;
  WidthCache widths(scale);
  double label = 0.0;
  double data = 0.0;
  for (const PrintTableRow& row : table.rows) {
    const FontRole role = RoleOf(row.style);
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const FontRole cellRole = c == 0 && row.style == RowStyle::kStatistics ? FontRole::kCellBold : role;
      const double w = widths.Of(cellRole, row.cells[c]);
      (c == 0 ? label : data) = std::max(c == 0 ? label : data, w);
    }
  }
  const double line = LineHeight(FontRole::kCellBold, scale);
  for (const auto& row : table.heading) {
    int lines = 1;
    const std::vector<std::size_t> starts = CellStarts(row);
    for (std::size_t i = 0; i < row.size(); ++i) {
      lines = std::max(lines, LineCount(row[i].text));
      const double w = TextWidth(FontRole::kCellBold, row[i].text, scale);
      const int span = std::max(1, row[i].span);
      if (starts[i] == 0) {
        label = std::max(label, w);
      } else {
        // A heading over several columns widens each of them alike.
        data = std::max(data, (w + 2 * kCellPadding) / span - 2 * kCellPadding);
      }
    }
    // The height of a heading row is its most-lined cell's line count times the bold line height,
    // plus padding.
    g.headingHeights.push_back(line * lines + 2 * kRowPadding);
  }
  g.labelWidth = label + 2 * kCellPadding;
  // The minimum data width shrinks with the type scale.
  g.dataWidth = std::max(data + 2 * kCellPadding, table.minDataWidth * scale);
  g.rowHeight = LineHeight(FontRole::kCell, scale) + kRowPadding;
  return g;
}

double FlowTable(PageFlow& flow, const PrintTable& table) {
  TableGeometry g = MeasureTable(table);
  if (g.Width() > flow.width()) {
    // Padding does not shrink with the type: step down until the table fits, or give up.
    for (double scale = std::min(1.0, flow.width() / g.Width()); scale >= kSmallestScale; scale -= 0.02) {
      TableGeometry smaller = MeasureTable(table, scale);
      if (smaller.Width() <= flow.width()) {
        g = smaller;
        break;
      }
    }
  }
  if (table.fillWidth && g.Width() < flow.width() && g.dataColumns > 0) {
    // The width each data column would need to fill the page, less 1e-3 so the sum stays under the
    // page width and does not force a second band; the widening is capped at half again. Label 60,
    // 10 columns, page 540: across is 47.999, so a width of 30 becomes min(47.999, 45) = 45.
    const double across = (flow.width() - g.labelWidth) / static_cast<double>(g.dataColumns) - 1e-3;
    g.dataWidth = std::max(g.dataWidth, std::min(across, g.dataWidth * kMostFill));
  }
  // A table that fits on a page of its own is not split across two.
  const double whole = g.HeadingHeight() + g.rowHeight * static_cast<double>(table.rows.size());
  // A new page is taken only when the table misses the rest of this page but fits a whole fresh
  // one; a taller table starts where the flow stands.
  if (whole > flow.Remaining() && whole <= flow.FreshHeight()) flow.EnsureRoom(whole);
  // Bands are split with the final, possibly widened, data width.
  const std::vector<Band> bands = SplitIntoBands(table, g, flow.width());
  double firstWidth = 0.0;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    if (b > 0) flow.Advance(kBandGap);
    TablePainter painter(flow, table, g, bands[b]);
    painter.Run();
    if (b == 0) firstWidth = painter.Width();
  }
  return firstWidth;
}

void KeepStatisticsTogether(PrintTable& table) {
  // Sets the flag only between two adjacent non-interval rows and clears it everywhere else; the
  // last row keeps whatever flag it had.
  for (std::size_t r = 0; r + 1 < table.rows.size(); ++r) {
    table.rows[r].keepWithNext = table.rows[r].style != RowStyle::kInterval &&
                                 table.rows[r + 1].style != RowStyle::kInterval;
  }
}

}  // namespace owb
