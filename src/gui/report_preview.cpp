/*
 * Shows a ReportDocument one page at a time, scaled to the width of the scroll view, with paging
 * buttons, printing of a chosen page range and saving as PDF. ShowPage clamps the page index,
 * updates the page text and buttons, and then calls Render. Resize events on the viewport also
 * reach Render, so the page is redrawn whenever the view's width changes.
 * PreviewReportsWithoutWindow creates a QApplication when none exists, composes the document, and
 * shows the preview only if the document has pages.
 */
#include "gui/report_preview.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "gui/qt_text.h"

namespace owb {

TReportPreviewForm::TReportPreviewForm(const ReportDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
  setWindowTitle(QStringLiteral("Report Preview"));
  auto* print = new QPushButton(QStringLiteral("Print..."), this);
  print->setObjectName(QStringLiteral("ButtonPrint"));
  auto* pdf = new QPushButton(QStringLiteral("Save as PDF..."), this);
  pdf->setObjectName(QStringLiteral("ButtonSavePdf"));
  previous_ = new QPushButton(QStringLiteral("< Previous"), this);
  next_ = new QPushButton(QStringLiteral("Next >"), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  pageText_ = new QLabel(this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(print);
  buttons->addWidget(pdf);
  buttons->addSpacing(12);
  buttons->addWidget(previous_);
  buttons->addWidget(pageText_);
  buttons->addWidget(next_);
  buttons->addStretch(1);
  buttons->addWidget(close);

  pageImage_ = new QLabel;
  pageImage_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(pageImage_);
  scroll_->setWidgetResizable(true);
  scroll_->setBackgroundRole(QPalette::Dark);
  // The filter lets eventFilter see the viewport's resize events, not just the dialog's.
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(scroll_, 1);

  connect(print, &QPushButton::clicked, this, [this] { ButtonPrintClick(); });
  connect(pdf, &QPushButton::clicked, this, [this] { ButtonSavePdfClick(); });
  connect(previous_, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(900, 1000);
  // For an empty document this leaves page_ at 0, shows "Page 1 of 0" and disables both paging
  // buttons, while Render returns early.
  ShowPage(0);
}

void TReportPreviewForm::ShowPage(int index) {
  // The upper bound is never below 0, so an empty document does not make clamp's range invalid.
  // With 3 pages, ShowPage(5) gives 2 and ShowPage(-1) gives 0.
  page_ = std::clamp(index, 0, std::max(0, document_.PageCount() - 1));
  pageText_->setText(QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(document_.PageCount()));
  previous_->setEnabled(page_ > 0);
  next_->setEnabled(page_ + 1 < document_.PageCount());
  Render();
}

bool TReportPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) Render();
  return QDialog::eventFilter(watched, event);
}

// The page as wide as the view, drawn at the screen's own pixel density.
void TReportPreviewForm::Render() {
  if (document_.PageCount() == 0) return;
  const ReportPage& page = document_.pages[static_cast<std::size_t>(page_)];
  const int room = scroll_->viewport()->width() - 24;
  // With 876 pixels of room and a page 612 wide, dpi is 876 * 72 / 612, about 103. The floor of 30
  // stops a very narrow view from giving a tiny or negative resolution.
  const double dpi = std::max(30.0, room * 72.0 / page.size.width());
  const double ratio = devicePixelRatioF();
  QImage image = RenderPageImage(document_, page_, dpi * ratio);
  // The image is rendered at dpi * ratio, then tagged with the ratio, so it keeps the same logical
  // size but gains the screen's pixel density.
  image.setDevicePixelRatio(ratio);
  pageImage_->setPixmap(QPixmap::fromImage(image));
}

void TReportPreviewForm::ButtonPrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document_.title);
  printer.setPageLayout(document_.PageLayoutOf(0));
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, document_.PageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  int first = 0;
  int last = document_.PageCount() - 1;
  // The dialog's page numbers start at 1. For pages 2 to 9 of a 5-page document, first becomes 1
  // and last becomes 4. Any other range prints every page.
  if (printer.printRange() == QPrinter::PageRange) {
    first = std::max(0, printer.fromPage() - 1);
    last = std::min(last, printer.toPage() - 1);
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    first = last = page_;
  }
  PaintDocument(document_, printer, first, last);
}

void TReportPreviewForm::ButtonSavePdfClick() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Reports As PDF"), QString(),
                                              QStringLiteral("PDF Files (*.pdf)"));
  if (path.isEmpty()) return;
  // The extension check ignores case, so "Counts.PDF" is left as it is.
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  SaveAsPdf(ToPath(path));
}

bool TReportPreviewForm::SaveAsPdf(const std::string& path) {
  std::string error;
  if (WritePdf(document_, path, &error)) return true;
  QMessageBox::critical(this, QStringLiteral("Error: Could not save PDF!"),
                        QStringLiteral("The reports could not be written to:\n") + FromPath(path) +
                            QStringLiteral("\n\n") + QString::fromStdString(error));
  return false;
}

void ShowReportPreview(const ReportDocument& document, QWidget* parent) {
  TReportPreviewForm form(document, parent);
  form.exec();
}

int PreviewReportsWithoutWindow(const std::function<ReportDocument()>& compose) {
  // QApplication keeps references to argc and argv, so both must outlive it. That is why they are
  // static.
  static int argc = 1;
  static char program[] = "orlenta-workbench";
  static char* argv[] = {program, nullptr};
  std::unique_ptr<QApplication> qt;
  // An application is created only when none is running, and the unique_ptr destroys it when this
  // function returns. The return value is the number of pages previewed, and 0 means nothing was
  // shown.
  if (QCoreApplication::instance() == nullptr) qt = std::make_unique<QApplication>(argc, argv);
  const ReportDocument document = compose();
  if (document.PageCount() == 0) return 0;
  ShowReportPreview(document);
  return document.PageCount();
}

}  // namespace owb
