#pragma once
// The "PDF" export type: the export driver hands the reports of the export range to this writer,
// which prints them into the PDF file the selection names, as the print command would (no
// question about a large report: the person chose a file, not paper).
//
//   ReportPdfExport pdf;
//   Exports exports;
//   exports.pdf = &pdf;
//   exports.Export(study, files, "", range);   // a range with exportType 1

#include <string>

#include "exports/export_driver.h"
#include "render/report_style.h"

namespace owb {

class ReportPdfExport : public PdfReportWriter {
 public:
  PaperSize paper = PaperSize::kLetter;

  // 0 when the PDF was written; kExportNothingToWrite when the range chooses no report or the
  // chosen reports have no page (no file is written then); kExportFileNotWritten when the file
  // could not be written (lastError() says why).
  int WritePdf(const DeviceData& study, const RangeSelection& range, const std::string& path,
               ReportProvider& provider, const ReportContext& context) override;

  const std::string& lastError() const { return lastError_; }

 private:
  std::string lastError_;
};

}  // namespace owb
