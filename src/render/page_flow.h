#pragma once
// Pages are filled from the top down: each starts with the report's title block (company, title,
// the day or week, the study's fields) and ends with the foot (program, study file, printed
// date); what lies between is placed block by block, and a block that does not fit moves to a
// new page that repeats the title block marked "(continued)". Page numbers ("Page 3 of 12") are
// filled in when the document is complete.

#include <QPageLayout>
#include <QString>
#include <utility>
#include <vector>

#include "render/report_page.h"
#include "render/report_style.h"

namespace owb {

// The top of a report's pages.
struct PageHeading {
  QString title;
  QString subtitle;
  std::vector<std::pair<QString, QString>> fields;  // label ("Location:"), value
  QString commentsLabel;                             // empty: no comments line
  QString comments;
};

// The foot of every page of a document.
struct PageFooter {
  QString company;      // over the title, on every page
  QString program;      // "Orlenta Workbench v1.0.0.1"
  QString fileName;
  QString printed;      // "Printed 04/01/2025 at 14:05"
};

class PageFlow {
 public:
  PageFlow(PaperSize paper, PageFooter footer);

  // A new page of a new report part, with its heading.
  void StartPage(PageHeading heading, QPageLayout::Orientation orientation, PageTag tag);
  // A new page that goes on with the current part.
  void ContinuePage();

  PaperSize paper() const { return paper_; }
  bool HasPage() const { return !pages_.empty(); }
  ReportPage& page() { return pages_.back(); }
  QPageLayout::Orientation orientation() const { return orientation_; }

  // The body: left edge and width, the next free line and the bottom.
  double left() const { return kPageMargin; }
  double width() const;
  double y() const { return y_; }
  double bottom() const;
  double Remaining() const { return bottom() - y_; }
  // The body height of a fresh page of the current part.
  double FreshHeight() const { return bottom() - bodyTop_; }
  // Nothing was placed on this page yet.
  bool AtTop() const { return y_ <= bodyTop_; }

  void Advance(double height) { y_ += height; }
  // Goes on to a new page unless height fits below (or the page is still empty).
  void EnsureRoom(double height);

  void Add(PageItem item) { page().items.push_back(std::move(item)); }
  void AddText(const QRectF& rect, int flags, FontRole role, const QString& text,
               double scale = 1.0);

  // The pages with their numbers.
  std::vector<ReportPage> TakePages();

 private:
  void NewPage(bool continued);
  double DrawHeading(bool continued);
  void DrawFooter();

  PaperSize paper_;
  PageFooter footer_;
  PageHeading heading_;
  QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
  PageTag tag_;
  std::vector<ReportPage> pages_;
  double y_ = 0.0;
  double bodyTop_ = 0.0;
};

// Width of the body of a page.
double BodyWidth(PaperSize paper, QPageLayout::Orientation orientation);

}  // namespace owb
