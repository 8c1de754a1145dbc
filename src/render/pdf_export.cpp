#include "render/pdf_export.h"

#include "render/print_reports.h"
#include "render/render_session.h"

namespace owb {

int ReportPdfExport::WritePdf(const DeviceData& study, const RangeSelection& range,
                              const std::string& path, ReportProvider& provider,
                              const ReportContext& context) {
  lastError_.clear();
  if (!AnyReportSelected(range)) {
    lastError_ = "no reports were selected";
    return kExportNothingToWrite;
  }
  RenderSession session;
  PrintSetup setup;
  setup.context = context;
  setup.paper = paper;
  const ReportDocument document = ComposeReports(provider, study, range, setup);
  if (document.pages.empty()) {
    // An empty PDF would look like a report of a quiet road; nothing is written instead.
    lastError_ = "the chosen reports have no pages";
    return kExportNothingToWrite;
  }
  return owb::WritePdf(document, path, &lastError_) ? 0 : kExportFileNotWritten;
}

}  // namespace owb
