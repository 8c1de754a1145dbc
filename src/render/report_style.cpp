/*
 * Maps each font role to a font at its printed size and measures text in points, all on one shared
 * 1200-dpi off-screen image, so the widths a layout plans with are the widths that print.
 * ReportFont builds the face; TextWidth, LineHeight and ElideText each measure with it in device
 * pixels and convert back through ToPoints. The paper sizes and the lane colours of charts also
 * come from here.
 */
#include "render/report_style.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <algorithm>

namespace owb {
namespace {

// Text is measured at the resolution of the PDF, where hinting no longer rounds glyph widths.
constexpr int kMeasureDpi = 1200;

const QImage& MeasureDevice() {
  // Built once on first use and shared by every measurement; a 1x1 image is enough because only
  // its resolution matters to the font metrics.
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    // Qt takes resolution in dots per meter: 1200 / 0.0254 is about 47244.09, and adding 0.5
    // before truncating rounds it to 47244.
    const int dotsPerMeter = static_cast<int>(kMeasureDpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return device;
}

// Device pixels back to points: 1200 pixels at 1200 dpi is one inch, 72 points.
double ToPoints(double devicePixels) { return devicePixels * 72.0 / kMeasureDpi; }

}  // namespace

QPageSize PageSizeOf(PaperSize paper) {
  return QPageSize(paper == PaperSize::kA4 ? QPageSize::A4 : QPageSize::Letter);
}

QSizeF PageSizePoints(PaperSize paper, QPageLayout::Orientation orientation) {
  const QSizeF portrait = PageSizeOf(paper).size(QPageSize::Point);
  return orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
}

double FontPoints(FontRole role) {
  switch (role) {
    case FontRole::kCompany: return 9.0;
    case FontRole::kTitle: return 14.0;
    case FontRole::kSubtitle: return 10.0;
    case FontRole::kLabel:
    case FontRole::kValue: return 7.5;
    case FontRole::kCell:
    case FontRole::kCellBold: return 7.0;
    case FontRole::kFooter: return 6.5;
    case FontRole::kChart: return 6.0;
  }
  // Reached only for a value outside the enumerators listed in the switch.
  return 7.0;
}

bool FontBold(FontRole role) {
  return role == FontRole::kCompany || role == FontRole::kTitle || role == FontRole::kLabel ||
         role == FontRole::kCellBold || role == FontRole::kSubtitle;
}

QFont ReportFont(FontRole role, double scale) {
  QFont font(QString::fromLatin1(kReportFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(FontPoints(role) * scale);
  // The bold roles are the ones FontBold picks; kValue, kCell, kFooter and kChart stay regular.
  font.setBold(FontBold(role));
  // Glyph widths from the outlines, the same on paper, in the PDF and on the screen.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

double TextWidth(FontRole role, const QString& text, double scale) {
  const QFontMetricsF metrics(ReportFont(role, scale), &MeasureDevice());
  double widest = 0.0;
  // Each line is measured on its own and the widest one wins; an empty text splits into one empty
  // line and measures 0.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return ToPoints(widest);
}

double LineHeight(FontRole role, double scale) {
  const QFontMetricsF metrics(ReportFont(role, scale), &MeasureDevice());
  return ToPoints(metrics.height());
}

QString ElideText(FontRole role, const QString& text, double width, double scale,
                  Qt::TextElideMode mode) {
  // Text that already fits comes back unchanged, so a short value is never given an ellipsis by
  // rounding.
  if (TextWidth(role, text, scale) <= width) return text;
  const QFontMetricsF metrics(ReportFont(role, scale), &MeasureDevice());
  // elidedText takes its width in device pixels, so points are scaled up: 100 points become about
  // 1666.7 pixels.
  return metrics.elidedText(text, mode, width * kMeasureDpi / 72.0);
}

QColor LaneColor(int lane) {
  switch (lane) {
    case 1: return QColor(0x2B, 0x5C, 0x8A);
    case 2: return QColor(0xE0, 0x8A, 0x2E);
    case 3: return QColor(0x5E, 0x9E, 0x5A);
    default: return QColor(0x8E, 0x6B, 0xB0);
  }
}

}  // namespace owb
