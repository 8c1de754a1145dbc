#pragma once
// Small bar charts drawn beside the tables: the hourly volume of a day, lane on lane, and the
// vehicles of each speed bin. They show the shape of a day at a glance; the figures stay in
// the tables.

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

#include "render/report_page.h"

namespace owb {

struct ChartSeries {
  QString name;
  QColor color;
  std::vector<double> values;  // one per category
};

struct BarChart {
  QString caption;
  std::vector<QString> categories;
  std::vector<ChartSeries> series;  // stacked in this order
  // Categories whose bars are drawn in the highlight colour (the speed pace), named in the
  // legend by highlightLabel.
  std::vector<bool> highlight;
  QString highlightLabel;
  QColor highlightColor;
};

// The chart drawn inside rect (points) onto items.
void DrawBarChart(std::vector<PageItem>& items, const QRectF& rect, const BarChart& chart);

// The top of the value axis: a round number at or above the largest stacked bar, and the step
// between its grid lines (1, 2 or 5 times a power of ten; four or five steps).
struct ChartScale {
  double top = 1.0;
  double step = 1.0;
};
ChartScale ScaleFor(double largest);

}  // namespace owb
