#include "cli/program_entry.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/owb_base.h"
#include "cli/batch_comm_events.h"
#include "cli/batch_counter.h"
#include "cli/batch_log.h"
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/export_request.h"
#include "cli/port_choice.h"
#include "cli/program_options.h"
#include "cli/report_printing.h"
#include "cli/shell_words.h"
#include "cli/study_commands.h"
#include "cli/study_program.h"
#ifdef OWB_WITH_GUI
#include "gui/gui_entry.h"
#include "gui/report_preview.h"
#endif

namespace owb {
namespace {

#ifndef OWB_WITH_GUI
void PrintVersion(const char* programVersion, bool prerelease) {
  std::printf("Orlenta Workbench %s%s\n", programVersion, prerelease ? " (pre-release)" : "");
}

// A build without the window tells where it keeps its files instead.
void PrintFolders(const OWBBase& app) {
  const AppFolders& f = app.folders();
  std::printf("registry key:     %s\n", f.registryKey.c_str());
  std::printf("registry store:   %s\n", f.registryFile.c_str());
  std::printf("log file:         %s\n", f.logFile.c_str());
  std::printf("data folder:      %s\n", app.dataFolder().c_str());
  std::printf("export folder:    %s\n", app.exportFolder().c_str());
  std::printf("schemes folder:   %s\n", f.schemes.c_str());
  std::printf("delivered data:   %s\n", f.shareDir.c_str());
}
#endif

// --reports-pdf: every report of one study into a PDF file.
int RunReportsPdf(int argc, char** argv, int i, const char* programVersion, bool prerelease) {
  if (i + 2 >= argc) {
    std::fprintf(stderr, "orlenta-workbench: %s needs a study file and a PDF file\n", argv[i]);
    return kBatchCannotOpen;
  }
  OWBBase app;
  SetApplication(&app);
  app.Initialize(programVersion, prerelease, "");
  const int result = WriteStudyReportsPdf(app, argv[i + 1], argv[i + 2], stdout, stderr);
  SetApplication(nullptr);
  return result;
}

// --export: one scripted export request.
int RunExportCommand(int argc, char** argv, int i, const char* programVersion, bool prerelease) {
  if (i + 1 >= argc) {
    std::fprintf(stderr, "orlenta-workbench: --export needs a request file\n");
    return kExportRequestFailed;
  }
  OWBBase app;
  SetApplication(&app);
  app.Initialize(programVersion, prerelease, "");
  const int result = RunExportRequest(app, argv[i + 1], stdout, stderr);
  SetApplication(nullptr);
  return result;
}

// The words of the batch, joined as the program path and the words (without --quiet).
std::string BatchLine(char* programPath, const std::vector<std::string>& words) {
  static char fallbackPath[] = "orlenta-workbench";
  std::vector<char*> argv;
  argv.push_back(programPath != nullptr ? programPath : fallbackPath);
  std::vector<std::string> copies = words;
  for (std::string& word : copies) argv.push_back(word.data());
  return JoinCommandLine(static_cast<int>(argv.size()), argv.data());
}

// What the line holds that the run will ignore, told before it starts.
void WarnAboutLine(OWBBase& app) {
  for (const std::string& text : CommandLineWarnings(app.commandLine())) {
    std::fprintf(stderr, "orlenta-workbench: warning: %s\n", text.c_str());
    app.AppendLog("Batch: warning: " + text);
  }
}

// The batch with the counter behind the communications thread. What the thread reports goes to
// the log; a download draws its progress on standard error when that is a terminal.
int RunCommandLineBatch(OWBBase& app, const CommandLineParameters& params) {
  // A mistyped /C value is refused before any port is opened or scanned.
  if (params.connectGiven && !params.helpGiven) {
    const std::string problem = PortChoiceProblem(params.comValue, app.commOptions.ports);
    if (!problem.empty()) {
      ReportBatchFailure(app, stderr, problem);
      return kBatchCannotConnect;
    }
  }
  BatchCommEvents events([&app](std::string_view text) { app.AppendLog(text); }, stderr);
  app.commListener = &events;
  CommThreadCounter counter(app);
#ifdef OWB_WITH_GUI
  // /P without a PDF shows the report in the window's preview.
  const ReportPreview preview = PreviewReportsWithoutWindow;
  const int code = RunBatch(app, params, &counter, stdout, stderr, &preview);
#else
  const int code = RunBatch(app, params, &counter, stdout, stderr);
#endif
  app.Disconnect();
  app.commListener = nullptr;
  return code;
}

}  // namespace

int RunProgram(int argc, char** argv, const char* programVersion, bool prerelease) {
  if (std::optional<int> code = RunStudyProgram(argc, argv, programVersion, prerelease)) return *code;
  bool quiet = false;
  const std::vector<std::string> words = ProgramWords(argc, argv, quiet);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--reports-pdf") return RunReportsPdf(argc, argv, i, programVersion, prerelease);
    if (arg == "--export") return RunExportCommand(argc, argv, i, programVersion, prerelease);
  }

  OWBBase app;
  SetApplication(&app);
  app.Initialize(programVersion, prerelease, BatchLine(argc > 0 ? argv[0] : nullptr, words));
  app.AppendLog(std::string("Orlenta Workbench ") + programVersion + " started");
  CommandLineParameters params = ParseProgramCommandLine(app);
  params.quiet = quiet;
  WarnAboutLine(app);
  if (params.batchMode) {
    int code = RunCommandLineBatch(app, params);
    SetApplication(nullptr);
    return code;
  }
#ifdef OWB_WITH_GUI
  if (!DisplayAvailable(argc, argv, ProcessEnvironment())) {
    std::fputs(kNoDisplayMessage, stderr);
    SetApplication(nullptr);
    return 1;
  }
  WindowStart start;
  start.updatingGiven = params.updatingGiven;
  const int code = RunWindow(app, argc, argv, start);
  app.Disconnect();
  SetApplication(nullptr);
  return code;
#else
  PrintVersion(programVersion, prerelease);
  std::printf("This build has no window: give batch options (orlenta-workbench --help lists "
              "them).\n");
  PrintFolders(app);
  SetApplication(nullptr);
  return 0;
#endif
}

}  // namespace owb
