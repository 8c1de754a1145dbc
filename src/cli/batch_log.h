#pragma once
// Nobody watches an unattended run: failures go to standard error (for the person or script
// that started it) and to the log (for later); questions are answered with their default and
// written to the log instead of being shown.

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/user_prompt.h"

namespace owb {

class OWBBase;

struct CommandLineParameters;

// "orlenta-workbench: text" on err (when given) and "Batch: text" in the log.
void ReportBatchFailure(OWBBase& app, std::FILE* err, const std::string& text);

// A step that succeeded: "text" on out (when given, unless the run is quiet) and "Batch: text"
// in the log.
void ReportBatchStep(OWBBase& app, const CommandLineParameters& params, std::FILE* out,
                     const std::string& text);

class LoggedPrompt : public UserPrompt {
 public:
  explicit LoggedPrompt(OWBBase& app) : app_(app) {}
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind kind,
                   PromptButtons buttons, PromptAnswer defaultAnswer) override;
  int Choose(std::string_view title, std::string_view text, const std::array<std::string, 3>& buttons,
             int defaultChoice) override;

 private:
  void Log(std::string_view title, std::string_view text);

  OWBBase& app_;
};

}  // namespace owb
