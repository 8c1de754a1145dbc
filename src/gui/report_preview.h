#pragma once
// The report preview: the printed reports page by page, scaled to the window, with the print
// command that offers the print dialog. The window's print command and the batch's /P (with a
// display and no PDF) show it.

#include <QDialog>
#include <functional>
#include <string>

#include "render/report_document.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace owb {

class TReportPreviewForm : public QDialog {
 public:
  TReportPreviewForm(const ReportDocument& document, QWidget* parent = nullptr);

  int currentPage() const { return page_; }
  void ShowPage(int index);
  // Prints the pages the user chooses in the print dialog.
  void ButtonPrintClick();
  // "Save as PDF...": every page into a PDF file the user names.
  void ButtonSavePdfClick();
  // Writes every page into the PDF file at path; false with the reason shown when it cannot.
  bool SaveAsPdf(const std::string& path);

 protected:
  // The page follows the width of its view.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Render();

  const ReportDocument& document_;
  int page_ = 0;
  QLabel* pageText_ = nullptr;
  QLabel* pageImage_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
};

// Shows the reports in the preview until it is closed.
void ShowReportPreview(const ReportDocument& document, QWidget* parent = nullptr);

// For a run without the window: starts the window system when it is not running, lays the
// reports out with compose and shows them in the preview until it is closed. Returns the number
// of pages shown (0: there was nothing to show).
int PreviewReportsWithoutWindow(const std::function<ReportDocument()>& compose);

}  // namespace owb
