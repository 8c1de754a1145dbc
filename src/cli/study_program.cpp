/*
 * Answers the study program's own commands and hands everything else to the full program. Unknown
 * options are rejected first; then the first recognised command word among the arguments picks the
 * action. The study and accuracy commands each build their own OWBBase, register it as the
 * application for the run and unregister it before returning the exit code.
 */
#include "cli/study_program.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/owb_base.h"
#include "cli/accuracy_command.h"
#include "cli/batch_messages.h"
#include "cli/help_text.h"
#include "cli/program_options.h"
#include "cli/study_commands.h"
#include "cli/validate_tmg_command.h"

namespace owb {
namespace {

void PrintVersion(const char* programVersion, bool prerelease) {
  std::printf("Orlenta Workbench %s%s\n", programVersion, prerelease ? " (pre-release)" : "");
}

// --dump-json and --summary: one study file decoded without prompts.
int RunStudyCommand(int argc, char** argv, int i, const char* programVersion, bool prerelease) {
  const std::string_view option = argv[i];
  // "--explain" may stand before or after the study file.
  bool explain = false;
  // The file is the word after the option, or the one after that when --explain stands between:
  // "--dump-json --explain a.owb" and "--dump-json a.owb --explain" both explain. Other words
  // after the file are ignored.
  int file = i + 1;
  if (file < argc && std::string_view(argv[file]) == "--explain") {
    explain = true;
    ++file;
  }
  for (int k = file + 1; k < argc; ++k) {
    if (std::string_view(argv[k]) == "--explain") explain = true;
  }
  // With no file left, as in "--summary --explain", the run ends with 10 before any application is
  // set up.
  if (file >= argc) {
    std::fprintf(stderr, "orlenta-workbench: %s needs a study file\n", argv[i]);
    return kDumpJsonUnreadable;
  }
  OWBBase app;
  SetApplication(&app);
  app.Initialize(programVersion, prerelease, "");
  // Only --dump-json uses explain; the other option that reaches here is --summary.
  const int result = option == "--dump-json" ? DumpStudyJson(app, argv[file], stdout, stderr, explain)
                                             : SummarizeStudy(app, argv[file], stdout, stderr);
  SetApplication(nullptr);
  return result;
}

// --accuracy: a generated study against the truth written beside it.
int RunAccuracy(int argc, char** argv, int i, const char* programVersion, bool prerelease) {
  AccuracyCommand command;
  // Parsing starts after "--accuracy"; a bad accuracy command ends with 10 before the application
  // is set up.
  if (!ParseAccuracyCommand(argc, argv, i + 1, command, stderr)) return kDumpJsonUnreadable;
  OWBBase app;
  SetApplication(&app);
  app.Initialize(programVersion, prerelease, "");
  const int result = RunAccuracyCommand(app, command, stdout, stderr);
  SetApplication(nullptr);
  return result;
}

}  // namespace

std::optional<int> RunStudyProgram(int argc, char** argv, const char* programVersion,
                                   bool prerelease) {
  bool quiet = false;
  const std::vector<std::string> words = ProgramWords(argc, argv, quiet);
  if (std::optional<std::string> unknown = UnknownProgramOption(words)) {
    std::fputs(UnknownOptionMessage(*unknown).c_str(), stderr);
    return kUsageError;
  }
  // The first command word decides, as the full program reads the line.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      PrintVersion(programVersion, prerelease);
      return 0;
    }
    if (arg == "--dump-json" || arg == "--summary") {
      return RunStudyCommand(argc, argv, i, programVersion, prerelease);
    }
    if (arg == "--accuracy") return RunAccuracy(argc, argv, i, programVersion, prerelease);
    // These two, and a line with no command word at all, return nullopt so the caller runs the
    // full program.
    if (arg == "--reports-pdf" || arg == "--export") return std::nullopt;
    if (arg == "--validate-tmg") return RunValidateTmg(argc, argv, i, stdout, stderr);
    if (arg == "--help" || arg == "-h") {
      PrintHelp(stdout, /*withProgramOptions=*/true);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace owb
