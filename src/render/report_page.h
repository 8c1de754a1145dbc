#pragma once
// A laid-out report page: what to draw, in points (1/72 inch) from the page's top-left corner.
// Laying out is done once; painting replays the items onto any device at any size, so the PDF,
// the printer and the window's preview show the same page.

#include <QColor>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

#include "core/qv_date_time.h"

namespace owb {

// The faces a report uses; report_style.h gives their sizes.
enum class FontRole {
  kCompany,     // the company name over the title
  kTitle,       // the report title
  kSubtitle,    // the day or week under the title
  kLabel,       // "Location:" and the other field labels
  kValue,       // the field values
  kCell,        // table cells
  kCellBold,    // headings and statistics rows
  kFooter,      // the page foot and the page number
  kChart,       // chart axes and legends
};

struct TextItem {
  QRectF rect;
  int flags = 0;  // Qt::Alignment
  FontRole role = FontRole::kCell;
  double scale = 1.0;  // tables that would not fit shrink their type
  QString text;
  QColor color = Qt::black;
};

struct LineItem {
  QLineF line;
  double width = 0.5;
  QColor color = Qt::black;
};

struct BoxItem {
  QRectF rect;
  QColor fill;
};

using PageItem = std::variant<TextItem, LineItem, BoxItem>;

// What a page shows, for the preview's outline and for tests: the report kind (1 volume,
// 2 axle volume, 4 classes, 8 speeds, 128 gaps, 256 weekly volume), the lane section (0..3
// lanes, 4 the total; -1 when the page has none), and the day or week it covers.
struct PageTag {
  std::int32_t kind = 0;
  int section = -1;
  QVDateTime start;
  bool continued = false;  // a later page of the same day or week
};

struct ReportPage {
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QSizeF size;  // points
  PageTag tag;
  std::vector<PageItem> items;
};

}  // namespace owb
