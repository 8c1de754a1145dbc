/*
 * Produces printed reports for the command line. PrintBatchReport builds a range from the stored
 * report options and /P, /L and /I over the study's whole days. It then writes the PDF named by
 * /ET pdf and /EF, or hands a compose function to the window's preview. WriteStudyReportsPdf
 * decodes a study file and writes five report kinds into one PDF. Both take their page context
 * from SetupOf.
 */
#include "cli/report_printing.h"

#include "app/owb_base.h"
#include "cli/batch_log.h"
#include "cli/batch_run.h"
#include "cli/study_commands.h"
#include "exports/selection_range.h"
#include "platform/folders.h"
#include "processing/decode_study.h"
#include "render/print_reports.h"
#include "render/render_session.h"
#include "reports/report_header.h"

namespace owb {
namespace {

// The setup keeps a pointer to the app's clock, so it must not outlive app.
PrintSetup SetupOf(const OWBBase& app) {
  PrintSetup setup;
  setup.context.companyName = app.preferences.companyName;
  setup.context.programVersion = app.programVersion();
  setup.context.clock = &app.clock();
  return setup;
}

// A variable that is set but empty counts as absent.
bool DisplayReachable() {
  const EnvLookup env = ProcessEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const std::optional<std::string> value = env(name);
    if (value && !value->empty()) return true;
  }
  return false;
}

// The PDF the command line names: /ET pdf with the first /EF file; empty without one.
std::string PdfTarget(const CommandLineParameters& p) {
  if (p.exportRange.exportType != kExportPdf || p.exportFiles.empty()) return std::string();
  // With no export folder, the file name is used as given. A root folder gives "/name" rather than
  // "//name".
  if (p.exportFolder.empty()) return p.exportFiles.front().fileName;
  if (p.exportFolder == "/") return "/" + p.exportFiles.front().fileName;
  return p.exportFolder + "/" + p.exportFiles.front().fileName;
}

const char* PrintFailure(int result) {
  switch (result) {
    case kPrintNothingSelected: return "no report was chosen";
    case kPrintCancelled: return "printing was cancelled";
    case kPrintNoPages: return "the chosen report has no pages for this study";
    default: return "the report could not be written";
  }
}

}  // namespace

void SetWholeStudyDays(RangeSelection& range, const DeviceData& study) {
  const QVDateTime first = study.startTime.StartOfDay();
  // max keeps at least one day when the data stop's day falls before the start's day.
  const QVDateTime last = std::max(DataStop(study).StartOfDay(), first);
  // For example, data from 10:00 on day 1 to 15:00 on day 3 gives midnights two days apart, and 2
  // + 1 = 3 days.
  const auto days = static_cast<std::int32_t>((last.value() - first.value()) / QVDateTime::kDay + 1);
  range.byDays = true;
  range.numberOfDays = days;
  RangeByDays(first, days, range.start, range.end);
}

RangeSelection BatchReportRange(const OWBBase& app, const CommandLineParameters& p,
                                const DeviceData& study) {
  RangeSelection range;
  LoadReportRange(range, app.preferences.reportSettings);
  range.interval = p.reportRange.interval;
  // The stored entries are cleared so the range holds only /P's report. With a kind of 0 the range
  // stays empty.
  range.entries.clear();
  if (p.reportRange.kind != 0) {
    // An /L mask of 0 means /L was not given, so every lane of the study is used.
    const std::uint32_t lanes = p.reportRange.laneMask != 0 ? p.reportRange.laneMask : AllLanesOf(study);
    range.entries.push_back({p.reportRange.kind, lanes});
  }
  SetWholeStudyDays(range, study);
  return range;
}

int PrintBatchReport(OWBBase& app, const CommandLineParameters& p, const ReportPreview* preview,
                     std::FILE* err) {
  // Without /P, or with no study loaded, there is nothing to print and the batch goes on as
  // successful.
  if (!p.printGiven || app.currentStudy == nullptr) return kBatchOk;
  const DeviceData& study = *app.currentStudy;
  RangeSelection range = BatchReportRange(app, p, study);
  const std::string pdf = PdfTarget(p);
  // Needs a /E kind that differs from /P's, and a /P entry whose lanes the inserted /E entry
  // takes.
  if (!pdf.empty() && p.exportGiven && p.exportRange.kind != 0 &&
      p.exportRange.kind != p.reportRange.kind && !range.entries.empty()) {
    // /E has just written its report into the same PDF: the file keeps that report, and this
    // one follows it, rather than the second print replacing the first.
    range.entries.insert(range.entries.begin(), {p.exportRange.kind, range.entries.front().laneMask});
  }
  LoggedPrompt prompt(app);
  // The display check comes first, so a program that has a preview but no display gets the message
  // that names the missing display.
  if (pdf.empty() && !DisplayReachable()) {
    ReportBatchFailure(app, err,
                       "/P shows the report in the window, and no display is available: write it "
                       "to a PDF with /ET pdf /EF FILE.pdf");
    return kBatchExportFailed;
  }
  // Both a null pointer and an empty function mean the program has no preview.
  if (pdf.empty() && (preview == nullptr || !*preview)) {
    ReportBatchFailure(app, err,
                       "this program has no report preview: write the report to a PDF with /ET pdf "
                       "/EF FILE.pdf");
    return kBatchExportFailed;
  }

  ReportProvider provider;
  const PrintSetup setup = SetupOf(app);
  if (!pdf.empty()) {
    // The session is held while PrintReportsToPdf runs and ends when this branch returns.
    RenderSession session;
    std::string error;
    const int result = PrintReportsToPdf(provider, study, range, setup, prompt, pdf, &error);
    if (result != kPrintDone) {
      ReportBatchFailure(app, err, std::string(PrintFailure(result)) + ": " + error);
      return kBatchExportFailed;
    }
    app.AppendLog("Batch: report written to " + pdf);
    return kBatchOk;
  }
  // Asks through the logged prompt, given the active layout's lane count. A refusal is reported as
  // no report chosen.
  if (!ConfirmReportPrint(range, ActiveLayout(study).laneCount, prompt)) {
    ReportBatchFailure(app, err, PrintFailure(kPrintNothingSelected));
    return kBatchExportFailed;
  }
  // The session is created inside compose, so it exists exactly while the preview lays out the
  // pages after starting the window system.
  const int shown = (*preview)([&] {
    RenderSession session;
    return ComposeReports(provider, study, range, setup);
  });
  if (shown == 0) {
    ReportBatchFailure(app, err, PrintFailure(kPrintNoPages));
    return kBatchExportFailed;
  }
  return kBatchOk;
}

int WriteStudyReportsPdf(OWBBase& app, const std::string& studyPath, const std::string& pdfPath,
                         std::FILE* out, std::FILE* err) {
  if (!LoadForDecoding(app, studyPath, err)) return kBatchCannotOpen;
  DeviceData& study = app.fileStudy;
  DefaultAnswerPrompt noPrompts;
  // Decoding runs with a prompt that gives default answers, so no question stops the command. Any
  // non-zero result is treated as failure.
  if (DecodeStudy(study, false, noPrompts) != 0) {
    std::fprintf(err, "orlenta-workbench: the memory of %s cannot be decoded\n", studyPath.c_str());
    return kBatchCannotOpen;
  }
  RangeSelection range;
  LoadReportRange(range, app.preferences.reportSettings);
  const std::uint32_t lanes = AllLanesOf(study);
  // Five kinds, each for every lane of the study and the total, over the study's whole days at the
  // stored interval.
  range.entries = {{kKindVolume, lanes}, {kKindClass, lanes}, {kKindSpeed, lanes},
                   {kKindGap, lanes}, {kKindWeeklyVolume, lanes}};
  SetWholeStudyDays(range, study);

  RenderSession session;
  ReportProvider provider;
  const ReportDocument document = ComposeReports(provider, study, range, SetupOf(app));
  std::string error;
  if (!WritePdf(document, pdfPath, &error)) {
    std::fprintf(err, "orlenta-workbench: %s\n", error.c_str());
    return kBatchExportFailed;
  }
  std::fprintf(out, "Reports of %s (%d pages) written to %s\n", studyPath.c_str(),
               document.PageCount(), pdfPath.c_str());
  return kBatchOk;
}

}  // namespace owb
