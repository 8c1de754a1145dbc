/*
 * Reports batch failures to the error stream and finished steps to the output stream, logging each
 * with a "Batch: " prefix, and supplies a prompt that answers every question with its default and
 * writes the question to the log.
 */
#include "cli/batch_log.h"

#include "app/owb_base.h"
#include "cli/command_line.h"

namespace owb {

void ReportBatchFailure(OWBBase& app, std::FILE* err, const std::string& text) {
  if (err != nullptr) std::fprintf(err, "orlenta-workbench: %s\n", text.c_str());
  app.AppendLog("Batch: " + text);
}

void ReportBatchStep(OWBBase& app, const CommandLineParameters& params, std::FILE* out,
                     const std::string& text) {
  if (out != nullptr && !params.quiet) {
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
  }
  app.AppendLog("Batch: " + text);
}

PromptAnswer LoggedPrompt::Ask(std::string_view title, std::string_view text, PromptKind,
                               PromptButtons, PromptAnswer defaultAnswer) {
  Log(title, text);
  return defaultAnswer;
}

int LoggedPrompt::Choose(std::string_view title, std::string_view text,
                         const std::array<std::string, 3>&, int defaultChoice) {
  Log(title, text);
  return defaultChoice;
}

void LoggedPrompt::Log(std::string_view title, std::string_view text) {
  std::string line = "Batch: " + std::string(title) + " ";
  for (char c : text) {
    // Carriage returns are dropped and line feeds become blanks, so "A\r\nB" logs as "A B" and
    // each prompt stays on one log line.
    if (c == '\r') continue;
    line.push_back(c == '\n' ? ' ' : c);
  }
  app_.AppendLog(line);
}

}  // namespace owb
