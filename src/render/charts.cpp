/*
 * Lays out a stacked bar chart as page items pushed onto the caller's list: caption, an optional
 * legend, a value axis sized by ScaleFor, grid lines with their values, then each category's
 * stacked bars with thinned labels. Nothing is painted here; TextItem, BoxItem and LineItem
 * records carry rectangles, font roles and colours for the page renderer. The plot area is
 * whatever the caption, legend and label rows leave of rect, so a crowded legend or tall caption
 * shrinks the bars.
 */
#include "render/charts.h"

#include <algorithm>
#include <cmath>

#include "render/report_style.h"

namespace owb {
namespace {

// Side of the square legend swatch in points; it is also centred vertically on the legend line.
constexpr double kLegendSwatch = 6.0;

void Text(std::vector<PageItem>& items, const QRectF& rect, int flags, FontRole role,
          const QString& text, QColor color = Qt::black) {
  TextItem t;
  t.rect = rect;
  t.flags = flags;
  t.role = role;
  t.text = text;
  t.color = color;
  items.push_back(std::move(t));
}

// Axis values are rounded to whole numbers; ScaleFor never returns a step below 1, and 1, 2 or 5
// times a power of ten at or above 1 is whole, so grid values lose nothing.
QString AxisNumber(double v) { return QString::number(static_cast<long long>(std::llround(v))); }

// The legend entries: each series, then the highlight.
std::vector<std::pair<QString, QColor>> LegendOf(const BarChart& chart) {
  std::vector<std::pair<QString, QColor>> entries;
  // Series names appear only when there is more than one series; a single series needs no key.
  if (chart.series.size() > 1) {
    for (const ChartSeries& s : chart.series) entries.emplace_back(s.name, s.color);
  }
  // The highlight gets an entry only when it has a label and at least one category is actually
  // highlighted.
  if (!chart.highlightLabel.isEmpty() &&
      std::find(chart.highlight.begin(), chart.highlight.end(), true) != chart.highlight.end()) {
    entries.emplace_back(chart.highlightLabel, chart.highlightColor);
  }
  return entries;
}

}  // namespace

ChartScale ScaleFor(double largest) {
  // Zero, negative or NaN (the negated test catches NaN) gives a default axis of 0 to 4 in steps
  // of 1.
  if (!(largest > 0.0)) return {4.0, 1.0};
  // Example: largest 37 gives rough 9.25 and power 1; steps 1, 2 and 5 fall short, 10 reaches it,
  // so the top is 40 with four steps.
  const double rough = largest / 4.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  // The loop always stops by m = 10, since power is at most rough and ten times power exceeds it.
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= rough) break;
  }
  // Largest 3 would give step 1.0 anyway, but largest 1.2 would give 0.5; the floor keeps counts
  // from being split into fractions.
  step = std::max(step, 1.0);
  return {std::ceil(largest / step) * step, step};
}

void DrawBarChart(std::vector<PageItem>& items, const QRectF& rect, const BarChart& chart) {
  const std::size_t n = chart.categories.size();
  const double line = LineHeight(FontRole::kChart);
  double top = rect.top();

  Text(items, QRectF(rect.left(), top, rect.width(), LineHeight(FontRole::kLabel)),
       Qt::AlignLeft | Qt::AlignVCenter, FontRole::kLabel, chart.caption);
  top += LineHeight(FontRole::kLabel) + 2.0;

  const auto legend = LegendOf(chart);
  if (!legend.empty()) {
    double x = rect.left();
    for (const auto& [name, color] : legend) {
      const double w = TextWidth(FontRole::kChart, name);
      // The legend stops at the first entry that would cross the right edge; later entries are
      // dropped.
      if (x + kLegendSwatch + 3.0 + w > rect.right()) break;
      items.push_back(BoxItem{QRectF(x, top + (line - kLegendSwatch) / 2, kLegendSwatch, kLegendSwatch), color});
      Text(items, QRectF(x + kLegendSwatch + 2.0, top, w + 1.0, line), Qt::AlignLeft | Qt::AlignVCenter,
           FontRole::kChart, name);
      x += kLegendSwatch + 2.0 + w + 8.0;
    }
    top += line + 2.0;
  }

  // The largest stacked bar sets the scale.
  double largest = 0.0;
  for (std::size_t c = 0; c < n; ++c) {
    double sum = 0.0;
    // A series shorter than the categories counts as zero for the missing ones.
    for (const ChartSeries& s : chart.series) sum += c < s.values.size() ? s.values[c] : 0.0;
    largest = std::max(largest, sum);
  }
  const ChartScale scale = ScaleFor(largest);

  // The top value is the widest axis number, so its width sets the axis column.
  const double axisWidth = TextWidth(FontRole::kChart, AxisNumber(scale.top)) + 3.0;
  // Half a line is left above for the top grid value and a line and a half below for the category
  // labels; both sizes are kept at least 1 point.
  const QRectF plot(rect.left() + axisWidth, top + line / 2,
                    std::max(1.0, rect.width() - axisWidth), std::max(1.0, rect.bottom() - top - line * 1.5 - 2.0));

  // Grid lines and their values.
  const int steps = static_cast<int>(std::lround(scale.top / scale.step));
  for (int i = 0; i <= steps; ++i) {
    const double y = plot.bottom() - plot.height() * i / std::max(1, steps);
    items.push_back(LineItem{QLineF(plot.left(), y, plot.right(), y), i == 0 ? 0.6 : 0.25,
                             i == 0 ? report_colors::kRule : report_colors::kHairline});
    Text(items, QRectF(rect.left(), y - line / 2, axisWidth - 2.0, line), Qt::AlignRight | Qt::AlignVCenter,
         FontRole::kChart, AxisNumber(scale.step * i), report_colors::kMutedText);
  }
  // With no categories only the caption, legend and empty grid are drawn.
  if (n == 0) return;

  // Bars, and as many category labels as fit without touching.
  const double slot = plot.width() / static_cast<double>(n);
  const double barWidth = slot * 0.72;
  double widestLabel = 0.0;
  for (const QString& c : chart.categories) widestLabel = std::max(widestLabel, TextWidth(FontRole::kChart, c));
  // Labels go on every every-th category; e.g. slot 10 and widest label 24 give ceil(27 / 10) = 3,
  // so every third bar is labelled.
  const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((widestLabel + 3.0) / slot)));
  for (std::size_t c = 0; c < n; ++c) {
    const double x = plot.left() + slot * static_cast<double>(c) + (slot - barWidth) / 2;
    double base = plot.bottom();
    const bool highlighted = c < chart.highlight.size() && chart.highlight[c];
    for (const ChartSeries& s : chart.series) {
      const double v = c < s.values.size() ? s.values[c] : 0.0;
      // Zero and negative values are skipped so a segment never grows downward below the stack.
      if (v <= 0.0) continue;
      const double h = plot.height() * v / scale.top;
      // A highlighted category paints every segment of its stack in the highlight colour, hiding
      // the series colours.
      items.push_back(BoxItem{QRectF(x, base - h, barWidth, h), highlighted ? chart.highlightColor : s.color});
      base -= h;
    }
    if (c % every == 0) {
      const double cx = plot.left() + slot * (static_cast<double>(c) + 0.5);
      // Each label box spans every slots centred on its bar, so neighbouring labels cannot
      // overlap.
      const double w = slot * static_cast<double>(every);
      // Labels at the ends keep inside the chart.
      double left = cx - w / 2;
      int align = Qt::AlignHCenter;
      if (left < rect.left()) {
        left = rect.left();
        align = Qt::AlignLeft;
      } else if (left + w > rect.right()) {
        left = rect.right() - w;
        align = Qt::AlignRight;
      }
      Text(items, QRectF(left, plot.bottom() + 1.0, w, line), align | Qt::AlignTop, FontRole::kChart,
           chart.categories[c], report_colors::kMutedText);
    }
  }
}

}  // namespace owb
