#include "exports/export_messages.h"

namespace owb {

bool CheckStudyCanBeExported(const DeviceData& study, UserPrompt& prompt) {
  if (!study.derived.binnedData.empty()) return true;
  prompt.Ask(kNoDataTitle, kNoDataText, PromptKind::Warning, PromptButtons::Ok, PromptAnswer::Ok);
  return false;
}

void ReportExportResult(int result, UserPrompt& prompt) {
  if (result == kExportProgramNotStarted) {
    prompt.Ask(kExternalProgramErrorTitle, kExternalProgramErrorText, PromptKind::Error,
               PromptButtons::Ok, PromptAnswer::Ok);
  }
}

}  // namespace owb
