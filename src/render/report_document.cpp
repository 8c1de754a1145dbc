/*
 * Paints report pages, whose items are laid out in points, onto any QPainter by scaling every item
 * into a target rectangle. PaintReportPage draws one page into such a rectangle; PaintDocument
 * drives a paged device page by page, switching its layout to each page's orientation and drawing
 * from the sheet's corner; WritePdf and RenderPageImage build on these for a PDF file and a
 * preview image.
 */
#include "render/report_document.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <variant>

namespace owb {
namespace {

// Items are laid out in points; the painter draws in device pixels.
struct Mapping {
  QRectF target;
  // One factor serves both axes; PaintReportPage takes it from the target's width over the page's
  // width.
  double k = 1.0;  // device pixels per point

  QPointF Map(QPointF p) const { return target.topLeft() + p * k; }
  QRectF Map(const QRectF& r) const { return QRectF(Map(r.topLeft()), r.size() * k); }
};

void Draw(QPainter& painter, const Mapping& m, const TextItem& t) {
  QFont font = ReportFont(t.role, t.scale);
  // The font's size is given in points of the device; the page is drawn k pixels per point.
  const double dpi = painter.device()->logicalDpiY();
  // The device turns points into pixels as size * dpi / 72, so dividing by dpi / 72 leaves size *
  // k pixels; at k = 4 and 96 dpi a 10-point font is set at 30 points, which the device draws 40
  // pixels high.
  font.setPointSizeF(FontPoints(t.role) * t.scale * m.k * 72.0 / dpi);
  painter.setFont(font);
  painter.setPen(t.color);
  painter.drawText(m.Map(t.rect), t.flags, t.text);
}

void Draw(QPainter& painter, const Mapping& m, const LineItem& l) {
  QPen pen(l.color);
  pen.setWidthF(l.width * m.k);
  // Flat caps end each rule exactly at its end points instead of half a width beyond them.
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawLine(QLineF(m.Map(l.line.p1()), m.Map(l.line.p2())));
}

void Draw(QPainter& painter, const Mapping& m, const BoxItem& b) {
  painter.fillRect(m.Map(b.rect), b.fill);
}

QPageLayout LayoutOf(PaperSize paper, QPageLayout::Orientation orientation) {
  return QPageLayout(PageSizeOf(paper), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

}  // namespace

QPageLayout ReportDocument::PageLayoutOf(int index) const {
  // An index outside the document falls back to portrait.
  const auto orientation = index >= 0 && index < PageCount()
                               ? pages[static_cast<std::size_t>(index)].orientation
                               : QPageLayout::Portrait;
  return LayoutOf(paper, orientation);
}

void PaintReportPage(QPainter& painter, const ReportPage& page, const QRectF& target) {
  // A page of no width draws nothing, which also keeps the division below away from zero.
  if (page.size.width() <= 0.0) return;
  Mapping m{target, target.width() / page.size.width()};
  // Saved and restored, so the render hints set here do not stay on the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const PageItem& item : page.items) {
    std::visit([&](const auto& i) { Draw(painter, m, i); }, item);
  }
  painter.restore();
}

bool PaintDocument(const ReportDocument& document, QPagedPaintDevice& device, int first, int last) {
  // A negative or too large last means the last page; in an empty document last becomes -1 and
  // first 0 is past it, so false is returned.
  if (last < 0 || last >= document.PageCount()) last = document.PageCount() - 1;
  if (first < 0 || first > last) return false;
  // The first page's layout is set before painting begins; later pages set theirs before newPage.
  device.setPageLayout(document.PageLayoutOf(first));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (int i = first; i <= last; ++i) {
    if (i > first) {
      device.setPageLayout(document.PageLayoutOf(i));
      if (!device.newPage()) {
        painter.end();
        return false;
      }
    }
    // A printer may keep margins of its own: the painter's origin is then inside the sheet,
    // and the page is drawn from the sheet's corner all the same.
    const QPageLayout layout = device.pageLayout();
    const int resolution = device.logicalDpiX();
    const QRectF full = layout.fullRectPixels(resolution);
    const QRectF paint = layout.paintRectPixels(resolution);
    // Shifting the full sheet by the paint rectangle's corner puts page point 0 at the sheet's
    // corner: a quarter-inch margin at 1200 dpi moves the target by -300, -300 pixels.
    PaintReportPage(painter, document.pages[static_cast<std::size_t>(i)],
                    full.translated(-paint.topLeft()));
  }
  return painter.end();
}

bool WritePdf(const ReportDocument& document, const std::string& path, std::string* error) {
  auto fail = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };
  if (document.pages.empty()) return fail("there are no pages to write");
  const QString file = QString::fromStdString(path);
  {
    // The writer is destroyed at the end of this scope, before the file on disk is checked.
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setTitle(document.title);
    writer.setCreator(document.creator);
    if (!PaintDocument(document, writer)) return fail("cannot write " + path);
  }
  const QFileInfo written(file);
  // A missing or empty file counts as a failure even when painting reported success.
  if (!written.exists() || written.size() == 0) return fail("cannot write " + path);
  return true;
}

QImage RenderPageImage(const ReportDocument& document, int index, double dpi) {
  if (index < 0 || index >= document.PageCount()) return QImage();
  const ReportPage& page = document.pages[static_cast<std::size_t>(index)];
  // Points to pixels, rounded to nearest: a 612 by 792 point page at 96 dpi gives 816 by 1056
  // pixels.
  const QSize size(static_cast<int>(page.size.width() * dpi / 72.0 + 0.5),
                   static_cast<int>(page.size.height() * dpi / 72.0 + 0.5));
  QImage image(size, QImage::Format_RGB32);
  // Dots per inch over metres per inch: 96 / 0.0254 is about 3779.5, stored as 3780.
  const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // A new QImage holds no defined pixels, so the page background is filled white before drawing
  // over the whole image.
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintReportPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

}  // namespace owb
