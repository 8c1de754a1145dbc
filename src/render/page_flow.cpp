/*
 * Builds report pages as item lists. StartPage and ContinuePage both go through NewPage, which
 * appends a page, draws the title block from the stored heading_ and the foot from footer_, and
 * sets y_ and bodyTop_ just below the title block. Callers place blocks by reading y() and
 * Remaining(), calling EnsureRoom before a block and Advance after it; the foot sits below
 * bottom(), so body content must end above it. TakePages writes the page numbers last, relying on
 * the page-number text being each page's second item.
 */
#include "render/page_flow.h"

#include <algorithm>

namespace owb {
namespace {

// The foot: a rule and one line of small type at the bottom margin.
constexpr double kFooterHeight = 14.0;
// Field columns of the title block.
constexpr int kFieldColumns = 3;

}  // namespace

double BodyWidth(PaperSize paper, QPageLayout::Orientation orientation) {
  return PageSizePoints(paper, orientation).width() - 2 * kPageMargin;
}

PageFlow::PageFlow(PaperSize paper, PageFooter footer) : paper_(paper), footer_(std::move(footer)) {}

double PageFlow::width() const { return BodyWidth(paper_, orientation_); }

double PageFlow::bottom() const {
  // The foot's strip is reserved above the bottom margin, so bottom() is where body content must
  // end.
  return PageSizePoints(paper_, orientation_).height() - kPageMargin - kFooterHeight;
}

void PageFlow::StartPage(PageHeading heading, QPageLayout::Orientation orientation, PageTag tag) {
  heading_ = std::move(heading);
  orientation_ = orientation;
  tag_ = tag;
  // Heading, orientation and tag are stored before NewPage because it and DrawHeading read them;
  // ContinuePage reuses them unchanged.
  NewPage(false);
}

void PageFlow::ContinuePage() { NewPage(true); }

void PageFlow::EnsureRoom(double height) {
  // On a page that is still empty a too-tall block is placed anyway, so it cannot push onto new
  // pages without end.
  if (height > Remaining() && !AtTop()) ContinuePage();
}

void PageFlow::AddText(const QRectF& rect, int flags, FontRole role, const QString& text,
                       double scale) {
  TextItem t;
  t.rect = rect;
  t.flags = flags;
  t.role = role;
  t.scale = scale;
  t.text = text;
  Add(std::move(t));
}

void PageFlow::NewPage(bool continued) {
  ReportPage& p = pages_.emplace_back();
  p.orientation = orientation_;
  p.size = PageSizePoints(paper_, orientation_);
  p.tag = tag_;
  // Only pages made by ContinuePage carry the continued mark in their tag.
  p.tag.continued = continued;
  y_ = DrawHeading(continued);
  // AtTop and FreshHeight compare against this body start.
  bodyTop_ = y_;
  DrawFooter();
}

double PageFlow::DrawHeading(bool continued) {
  const double x = left();
  const double w = width();
  double y = kPageMargin;

  // Company at the left; the page number (filled in at the end) at the right.
  const double topLine = LineHeight(FontRole::kCompany);
  AddText(QRectF(x, y, w * 0.7, topLine), Qt::AlignLeft | Qt::AlignVCenter, FontRole::kCompany,
          ElideText(FontRole::kCompany, footer_.company, w * 0.7));
  // An empty placeholder for the page number; TakePages fills it, so it must stay the page's
  // second item.
  AddText(QRectF(x + w * 0.7, y, w * 0.3, topLine), Qt::AlignRight | Qt::AlignVCenter,
          FontRole::kFooter, QString());
  y += topLine + 2.0;

  const double titleLine = LineHeight(FontRole::kTitle);
  AddText(QRectF(x, y, w, titleLine), Qt::AlignHCenter | Qt::AlignVCenter, FontRole::kTitle,
          ElideText(FontRole::kTitle, heading_.title, w));
  y += titleLine + 1.0;

  QString subtitle = heading_.subtitle;
  if (continued) subtitle += QStringLiteral(" (continued)");
  const double subtitleLine = LineHeight(FontRole::kSubtitle);
  AddText(QRectF(x, y, w, subtitleLine), Qt::AlignHCenter | Qt::AlignVCenter, FontRole::kSubtitle,
          ElideText(FontRole::kSubtitle, subtitle, w));
  y += subtitleLine + 5.0;

  // The study's fields, three to a line.
  const double fieldLine = LineHeight(FontRole::kValue) + 1.5;
  const double columnWidth = w / kFieldColumns;
  const std::size_t count = heading_.fields.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto& [label, value] = heading_.fields[i];
    const double cx = x + columnWidth * static_cast<double>(i % kFieldColumns);
    // Example: the fifth field (i = 4) goes to column 1 of row 1.
    const double cy = y + fieldLine * static_cast<double>(i / kFieldColumns);
    const double labelWidth = TextWidth(FontRole::kLabel, label) + 3.0;
    AddText(QRectF(cx, cy, labelWidth, fieldLine), Qt::AlignLeft | Qt::AlignVCenter,
            FontRole::kLabel, label);
    // A label wider than its column leaves the value no room rather than a negative width.
    const double valueWidth = std::max(0.0, columnWidth - labelWidth - 6.0);
    AddText(QRectF(cx + labelWidth, cy, valueWidth, fieldLine), Qt::AlignLeft | Qt::AlignVCenter,
            FontRole::kValue, ElideText(FontRole::kValue, value, valueWidth));
  }
  // Rows are rounded up: four fields take two rows.
  y += fieldLine * static_cast<double>((count + kFieldColumns - 1) / kFieldColumns);

  if (!heading_.commentsLabel.isEmpty()) {
    const double labelWidth = TextWidth(FontRole::kLabel, heading_.commentsLabel) + 3.0;
    AddText(QRectF(x, y, labelWidth, fieldLine), Qt::AlignLeft | Qt::AlignVCenter, FontRole::kLabel,
            heading_.commentsLabel);
    const double valueWidth = w - labelWidth;
    AddText(QRectF(x + labelWidth, y, valueWidth, fieldLine), Qt::AlignLeft | Qt::AlignVCenter,
            FontRole::kValue, ElideText(FontRole::kValue, heading_.comments, valueWidth));
    y += fieldLine;
  }

  y += 3.0;
  Add(LineItem{QLineF(x, y, x + w, y), 0.8, report_colors::kRule});
  // The rule under the title block and a 6-point gap end the heading; the return value is the
  // body's first free line.
  return y + 6.0;
}

void PageFlow::DrawFooter() {
  const double x = left();
  const double w = width();
  const double top = bottom() + 4.0;
  Add(LineItem{QLineF(x, top, x + w, top), 0.4, report_colors::kRule});
  const double line = LineHeight(FontRole::kFooter);
  const double y = top + 2.0;
  // The program and the printing date are short; the study's file name gets the room between.
  const double side = std::min(w * 0.25, std::max(TextWidth(FontRole::kFooter, footer_.program),
                                                   TextWidth(FontRole::kFooter, footer_.printed)) + 8.0);
  const double middle = w - 2 * side;
  AddText(QRectF(x, y, side, line), Qt::AlignLeft | Qt::AlignVCenter, FontRole::kFooter,
          ElideText(FontRole::kFooter, footer_.program, side - 4.0));
  AddText(QRectF(x + side, y, middle, line), Qt::AlignHCenter | Qt::AlignVCenter, FontRole::kFooter,
          ElideText(FontRole::kFooter, footer_.fileName, middle - 8.0, 1.0, Qt::ElideMiddle));
  AddText(QRectF(x + w - side, y, side, line), Qt::AlignRight | Qt::AlignVCenter, FontRole::kFooter,
          ElideText(FontRole::kFooter, footer_.printed, side - 4.0));
}

std::vector<ReportPage> PageFlow::TakePages() {
  const int total = static_cast<int>(pages_.size());
  for (int i = 0; i < total; ++i) {
    // The page number is the second item of every page: beside the company name.
    auto& item = std::get<TextItem>(pages_[static_cast<std::size_t>(i)].items[1]);
    // Totals count every page of every part, so numbering runs across the whole document.
    item.text = QStringLiteral("Page %1 of %2").arg(i + 1).arg(total);
  }
  return std::move(pages_);
}

}  // namespace owb
