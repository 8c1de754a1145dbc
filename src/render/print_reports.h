#pragma once
// Printing the reports a range selection chooses: the question before a large print, the tables
// built in report mode, and the pages of each report in turn (volume, classes, speeds, gaps,
// then the weekly volumes; the weekly volumes alone when nothing else is chosen).
//
//   ReportProvider provider;
//   if (!ConfirmReportPrint(range, laneCount, prompt)) return;   // nothing chosen, or "No"
//   ReportDocument doc = ComposeReports(provider, study, range, setup);
//   WritePdf(doc, path, &error);  // or PaintDocument(doc, printer), or a preview of its pages
//
// The study must be processed (its one-minute bins made) before composing.

#include <cstdint>
#include <string>

#include "platform/user_prompt.h"
#include "render/report_document.h"
#include "reports/report_header.h"
#include "reports/report_provider.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

struct PrintSetup {
  ReportContext context;
  PaperSize paper = PaperSize::kLetter;
};

// Results of PrintReportsToPdf.
enum PrintResult : int {
  kPrintDone = 0,
  kPrintNothingSelected = 1,  // the selection holds no report ("No reports were selected!")
  kPrintCancelled = 2,        // "No" to the large-report question
  kPrintNoPages = 3,          // the chosen reports have no page (no lanes, an empty range)
  kPrintCannotWrite = 4,      // the PDF file could not be written
};

// Every lane of the study and the total of all lanes: the sections a report entry without
// lanes stands for.
std::uint32_t AllLanesOf(const DeviceData& study);

// True when the selection holds a report the printer can lay out.
bool AnyReportSelected(const RangeSelection& range);

// Says "No reports were selected!" when nothing is chosen and asks before a print estimated at
// more than 20 pages (the default answer is Yes). True when printing goes ahead. laneCount is
// the study's; an entry without lanes stands for all of them and their total.
bool ConfirmReportPrint(const RangeSelection& range, int laneCount, UserPrompt& prompt);

// Builds the tables the selection needs in report mode (the provider's options are set for
// it) and lays out their pages. An entry without lanes prints every lane and the total, as the
// page estimate counts it.
ReportDocument ComposeReports(ReportProvider& provider, const DeviceData& study,
                              const RangeSelection& range, const PrintSetup& setup);

// The whole print into a PDF file; error says why it failed.
int PrintReportsToPdf(ReportProvider& provider, const DeviceData& study,
                      const RangeSelection& range, const PrintSetup& setup, UserPrompt& prompt,
                      const std::string& path, std::string* error);

}  // namespace owb
