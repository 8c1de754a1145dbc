/*
 * Turns export checks and results into what the user sees: a warning before exporting a study with
 * no binned interval data, a short text for each result code, and an error prompt only when the
 * post-export program could not be started.
 */
#include "exports/export_messages.h"

#include "exports/export_driver.h"

namespace owb {

bool CheckStudyCanBeExported(const DeviceData& study, UserPrompt& prompt) {
  if (!study.derived.binnedData.empty()) return true;
  prompt.Ask(kNoDataTitle, kNoDataText, PromptKind::Warning, PromptButtons::Ok, PromptAnswer::Ok);
  return false;
}

std::string ExportResultText(int result) {
  switch (result) {
    case 0: return std::string();
    case kExportNothingToWrite: return "there was nothing to export";
    case kExportFileNotWritten: return "a file could not be created or written completely";
    case kExportUnknownType: return "this program cannot write that export type";
    case kExportProgramNotStarted: return "the program to run after the export could not be started";
    // Any other nonzero code gets this one general text.
    default: return "the export failed";
  }
}

void ReportExportResult(int result, UserPrompt& prompt) {
  if (result == kExportProgramNotStarted) {
    prompt.Ask(kExternalProgramErrorTitle, kExternalProgramErrorText, PromptKind::Error,
               PromptButtons::Ok, PromptAnswer::Ok);
  }
}

}  // namespace owb
