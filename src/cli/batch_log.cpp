#include "cli/batch_log.h"

#include "app/owb_base.h"

namespace owb {

void ReportBatchFailure(OWBBase& app, std::FILE* err, const std::string& text) {
  if (err != nullptr) std::fprintf(err, "orlenta-workbench: %s\n", text.c_str());
  app.AppendLog("Batch: " + text);
}

PromptAnswer LoggedPrompt::Ask(std::string_view title, std::string_view text, PromptKind,
                               PromptButtons, PromptAnswer defaultAnswer) {
  std::string line = "Batch: " + std::string(title) + " ";
  for (char c : text) {
    if (c == '\r') continue;
    line.push_back(c == '\n' ? ' ' : c);
  }
  app_.AppendLog(line);
  return defaultAnswer;
}

}  // namespace owb
