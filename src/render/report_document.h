#pragma once
// A printed report document: its laid-out pages, painted onto whatever shows or prints them.
//
//   ReportDocument doc = ComposeReports(...);             // print_reports.h
//   WritePdf(doc, "/tmp/week.pdf", &error);                // a PDF file
//   PaintDocument(doc, printer);                           // a QPrinter (a QPagedPaintDevice)
//   QImage preview = RenderPageImage(doc, 0, 96.0);        // one page for a preview
//   PaintReportPage(painter, doc.pages[i], targetRect);   // or painted straight into a widget
//
// Pages keep their own orientation (a landscape speed day between portrait volume days); the
// paged devices switch their layout page by page.

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <string>
#include <vector>

#include "render/report_page.h"
#include "render/report_style.h"

namespace owb {

struct ReportDocument {
  PaperSize paper = PaperSize::kLetter;
  QString title;    // of the PDF: the first report's title
  QString creator;  // "Orlenta Workbench v..."
  std::vector<ReportPage> pages;

  int PageCount() const { return static_cast<int>(pages.size()); }
  // The page's size and orientation, without margins (the pages carry their own).
  QPageLayout PageLayoutOf(int index) const;
};

// Paints a page so that it fills target (device coordinates of the painter) edge to edge.
void PaintReportPage(QPainter& painter, const ReportPage& page, const QRectF& target);

// Paints the pages first to last (0-based; -1: to the end) onto a PDF writer or a printer, one
// sheet each; false when the device cannot be painted on or there is no such page.
bool PaintDocument(const ReportDocument& document, QPagedPaintDevice& device, int first = 0,
                   int last = -1);

// Writes the document as a PDF file; false with a reason when the file cannot be written.
bool WritePdf(const ReportDocument& document, const std::string& path, std::string* error);

// One page as a white image at dpi dots per inch.
QImage RenderPageImage(const ReportDocument& document, int index, double dpi);

}  // namespace owb
