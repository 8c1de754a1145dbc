/*
 * Checks whether a range selection chooses any report the printer can lay out, asks before a large
 * print, and composes the chosen reports into one paged document. ComposeReports copies the
 * selection and fills empty lane masks, sets the provider's options, builds the standard tables
 * and then the weekly volume table, and lays each out through one PageFlow. PrintReportsToPdf
 * chains the confirmation, the composition and the PDF writing, and turns each way of stopping
 * into its own PrintResult code. The provider's options and tables are overwritten by every
 * composition.
 */
#include "render/print_reports.h"

#include <algorithm>

#include "render/page_flow.h"
#include "render/standard_reports.h"
#include "render/weekly_report.h"
#include "reports/page_estimate.h"

namespace owb {
namespace {

// A plain scan of the entries: true as soon as any entry has the kind, however many entries share
// it.
bool Selects(const RangeSelection& range, std::int32_t kind) {
  for (const SelectionEntry& e : range.entries) {
    if (e.kind == kind) return true;
  }
  return false;
}

bool SelectsStandard(const RangeSelection& range) {
  for (std::int32_t kind : {kKindVolume, kKindAxleVolume, kKindClass, kKindSpeed, kKindGap}) {
    if (Selects(range, kind)) return true;
  }
  return false;
}

}  // namespace

// Lanes are clamped to 0..4, so the mask holds at most four lane bits plus kLaneTotal; 3 lanes
// give 0b111 | kLaneTotal, and 0 lanes give kLaneTotal alone, since (1u << 0) - 1 is 0.
std::uint32_t AllLanesOf(const DeviceData& study) {
  const int lanes = std::clamp(ActiveLayout(study).laneCount, 0, 4);
  return ((1u << lanes) - 1u) | kLaneTotal;
}

bool AnyReportSelected(const RangeSelection& range) {
  return SelectsStandard(range) || Selects(range, kKindWeeklyVolume);
}

bool ConfirmReportPrint(const RangeSelection& range, int laneCount, UserPrompt& prompt) {
  if (!AnyReportSelected(range)) {
    prompt.Ask(kNoReportsTitle, kNoReportsText, PromptKind::Information, PromptButtons::Ok,
               PromptAnswer::Ok);
    return false;
  }
  // The estimate counts laneCount + 1 sections, the lanes and their total, as AllLanesOf fills an
  // entry without lanes; exactly kLargeReportPages pages still print without a question.
  const std::int32_t pages = EstimateReportPages(range, laneCount + 1);
  if (pages <= kLargeReportPages) return true;
  // Only an explicit Yes goes ahead; No or any other answer cancels the print.
  return prompt.Ask(kLargeReportTitle, LargeReportText(pages), PromptKind::Warning,
                    PromptButtons::YesNo, PromptAnswer::Yes) == PromptAnswer::Yes;
}

ReportDocument ComposeReports(ReportProvider& provider, const DeviceData& study,
                              const RangeSelection& selection, const PrintSetup& setup) {
  // A copy, so the caller's selection keeps its zero masks; here a zero mask becomes every lane
  // and the total.
  RangeSelection range = selection;
  for (SelectionEntry& e : range.entries) {
    if (e.laneMask == 0) e.laneMask = AllLanesOf(study);
  }
  ReportDocument document;
  document.paper = setup.paper;
  const ReportHeader header = MakeReportHeader(study, range, setup.context);
  document.creator = ReportText(HeaderVariable(header, "ProgramName"));
  PageFlow flow(setup.paper, FooterOf(header));

  provider.options.exportMode = false;
  provider.options.interval = range.interval;
  // Axle mode is on whenever any axle volume entry is present.
  provider.options.axleMode = Selects(range, kKindAxleVolume);
  if (SelectsStandard(range)) {
    provider.BuildReportData(study, range, setup.context);
    // The order of this list is the order of the reports on paper; a table with no section set
    // adds no page.
    for (ReportData* table : {&provider.volume, &provider.classes, &provider.speeds, &provider.gaps}) {
      if (table->AnySectionSet()) LayOutStandardReport(flow, *table);
    }
  }
  if (Selects(range, kKindWeeklyVolume)) {
    provider.BuildCustomData(study, range, /*matrix=*/false, /*plainOnly=*/false, setup.context);
    LayOutWeeklyReport(flow, provider.custom);
  }
  document.pages = flow.TakePages();
  // The title stays empty when the first page has no title text item.
  if (!document.pages.empty()) {
    // The first page's title names the document.
    for (const PageItem& item : document.pages.front().items) {
      const auto* text = std::get_if<TextItem>(&item);
      if (text != nullptr && text->role == FontRole::kTitle) {
        document.title = text->text;
        break;
      }
    }
  }
  return document;
}

int PrintReportsToPdf(ReportProvider& provider, const DeviceData& study,
                      const RangeSelection& range, const PrintSetup& setup, UserPrompt& prompt,
                      const std::string& path, std::string* error) {
  if (!AnyReportSelected(range)) {
    // Called only to show the "No reports were selected" message; its result is always false here
    // and is ignored.
    ConfirmReportPrint(range, ActiveLayout(study).laneCount, prompt);
    if (error != nullptr) *error = "no reports were selected";
    return kPrintNothingSelected;
  }
  // This second call can only end in the large-report question, since a report is known to be
  // selected.
  if (!ConfirmReportPrint(range, ActiveLayout(study).laneCount, prompt)) {
    if (error != nullptr) *error = "printing was cancelled";
    return kPrintCancelled;
  }
  const ReportDocument document = ComposeReports(provider, study, range, setup);
  if (document.pages.empty()) {
    if (error != nullptr) *error = "the chosen reports have no pages";
    return kPrintNoPages;
  }
  return WritePdf(document, path, error) ? kPrintDone : kPrintCannotWrite;
}

}  // namespace owb
