// Runs the real executable as a script would and checks its exit codes and the files it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "schemes/scheme_list.h"
#include "study/study_file.h"
#include "support/temp_dir.h"
#include "support/workbench_program.h"

namespace owb {
namespace {

using test::LogOf;
using test::ProgramResult;
using test::RunWorkbench;

// A study with a 2-hose, one-lane layout, no posted speed and some memory.
void SaveSample(const std::string& path, bool singleHose = false) {
  DeviceData study;
  study.identity.deviceKind = 3;
  study.identity.versionNumber = 200031;
  study.identity.serialNumber.Set("K2100-77");
  study.identity.unitId.Set("SITE4");
  study.status.channelCount = 2;
  study.settings.location.Set("Old Mill Road");
  study.settings.comments.Set("dry");
  study.processing.postedSpeed = 0;
  study.processing.dwellA = 0.06;
  study.processing.dwellB = 0.06;
  study.layout.SetHoseCount(2);
  if (singleHose) {
    study.layout.ApplyPreset(kOneHosePerLane, 1, 1, false);
  } else {
    study.layout.ApplyPreset(kHosePairs, 1, 2, false);
    study.layout.SetAllSpacings(true, 183);
  }
  study.layout.lanes[0].name.Set("Eastbound");
  study.rawMemory.resize(4096);
  for (std::size_t i = 0; i < study.rawMemory.size(); ++i) {
    study.rawMemory[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  SaveStamp stamp;
  stamp.programVersion = {1, 0, 0, 1};
  ASSERT_EQ(SaveStudy(study, path, stamp), kStudyFileOk);
}

void Load(DeviceData& study, const std::string& path) {
  ClassificationSchemeList none;
  ASSERT_EQ(LoadStudy(study, path, none), kStudyFileOk) << path;
}

TEST(BatchProgram, OnlyTheProgramPathStartsNoBatch) {
  test::TempDir home;
  ProgramResult r = RunWorkbench({}, home);
  EXPECT_EQ(r.out.find("Command-line parameter usage:"), std::string::npos);
#ifdef OWB_WITH_GUI
  // The window's turn; without a display the program says so and points to the batch options.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("the window needs a display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("batch options"), std::string::npos) << r.err;
  ProgramResult study = RunWorkbench({home.File("study.owb")}, home);
  EXPECT_EQ(study.exitCode, 1);
  EXPECT_NE(study.err.find("the window needs a display"), std::string::npos) << study.err;
#else
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Orlenta Workbench"), std::string::npos);
#endif
}

// orlenta-workbench answers the study commands itself and hands every other line to
// orlenta-workbench-full beside it; without it, it says so instead of failing quietly.
TEST(BatchProgram, TheStudyProgramHandsOtherLinesToTheFullProgram) {
  test::TempDir home;
  const std::filesystem::path alone = home.File("alone");
  std::filesystem::create_directories(alone);
  std::filesystem::copy_file(std::string(std::getenv("OWB_BINARY_DIR")) + "/bin/orlenta-workbench",
                             alone / "orlenta-workbench");
  const std::string program = (alone / "orlenta-workbench").string();

  ProgramResult version = RunWorkbench({"--version"}, home, false, program);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("Orlenta Workbench ", 0), 0u) << version.out;
  ProgramResult summary = RunWorkbench({"--summary", OWB_SAMPLE_STUDY}, home, false, program);
  EXPECT_EQ(summary.exitCode, 0) << summary.err;
  EXPECT_NE(summary.out.find("Vehicles"), std::string::npos) << summary.out;

  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"/HELP"}, {"--reports-pdf", OWB_SAMPLE_STUDY, home.File("r.pdf")},
        {"/O", OWB_SAMPLE_STUDY, "/S", home.File("copy.owb")}}) {
    ProgramResult r = RunWorkbench(line, home, false, program);
    EXPECT_EQ(r.exitCode, 1) << line[0];
    EXPECT_NE(r.err.find("cannot start " + (alone / "orlenta-workbench-full").string()),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("install the program again"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(home.File("copy.owb")));

  // Beside the full program the same lines run.
  ProgramResult help = RunWorkbench({"/HELP"}, home);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Command-line parameter usage:"), std::string::npos);
}

TEST(BatchProgram, HelpGoesToStandardOutput) {
  test::TempDir home;
  std::string golden = test::ReadWholeFile(std::string(std::getenv("OWB_SOURCE_DIR")) +
                                           "/tests/cli/golden/command_line_help.txt");
  std::string expected;
  for (char c : golden) {
    if (c != '\r') expected.push_back(c);
  }
  ProgramResult batch = RunWorkbench({"/HELP"}, home);
  EXPECT_EQ(batch.exitCode, 0);
  EXPECT_EQ(batch.out, expected);
  ProgramResult terminal = RunWorkbench({"--help"}, home);
  EXPECT_EQ(terminal.exitCode, 0);
  EXPECT_EQ(terminal.out.substr(0, expected.size()), expected);
}

TEST(BatchProgram, OpenAndSaveRoundTripsAStudy) {
  test::TempDir home;
  std::filesystem::create_directories(home.File("site 4"));
  std::string sample = home.File("site 4/sample.owb");
  SaveSample(sample);
  // Unquoted, as a shell splits it, and quoted, as one word.
  ProgramResult words = RunWorkbench({"/O", home.path() + "site", "4/sample.owb", "/S",
                                      home.File("copy.owb")},
                                     home);
  ASSERT_EQ(words.exitCode, 0) << words.err;
  ProgramResult quoted = RunWorkbench({"/o", sample, "/s", home.File("copy2.owb")}, home);
  ASSERT_EQ(quoted.exitCode, 0) << quoted.err;

  DeviceData original;
  Load(original, sample);
  for (const char* name : {"copy.owb", "copy2.owb"}) {
    DeviceData copy;
    Load(copy, home.File(name));
    EXPECT_EQ(copy.identity, original.identity);
    EXPECT_EQ(copy.status, original.status);
    EXPECT_EQ(copy.settings, original.settings);
    EXPECT_EQ(copy.processing, original.processing);
    EXPECT_EQ(copy.layout, original.layout);
    EXPECT_EQ(copy.rawMemory, original.rawMemory);
    EXPECT_EQ(copy.speedBins, original.speedBins);
    EXPECT_EQ(copy.gapBins, original.gapBins);
  }
}

// Opening decodes and processes the study; what is saved is still the file as it was read, byte
// for byte, apart from the stamp of the program that saved it (its version and the time).
TEST(BatchProgram, ProcessingDoesNotChangeWhatIsSaved) {
  test::TempDir home;
  const std::string sample = OWB_SAMPLE_STUDY;
  ProgramResult r = RunWorkbench({"/O", sample, "/S", home.File("copy.owb")}, home);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::regex processed("Batch: processed [1-9][0-9]* days, [1-9][0-9]* vehicles\\.");
  EXPECT_TRUE(std::regex_search(LogOf(home), processed)) << LogOf(home);

  std::string original = test::ReadWholeFile(sample);
  std::string copy = test::ReadWholeFile(home.File("copy.owb"));
  ASSERT_EQ(copy.size(), original.size());
  constexpr std::size_t kStampStart = 21 + 4 + 4 + 50;  // magic, version, count, program name
  constexpr std::size_t kStampSize = 4 * 4 + 8;          // version numbers, time saved
  for (std::string* bytes : {&original, &copy}) {
    bytes->replace(kStampStart, kStampSize, kStampSize, '\0');
  }
  EXPECT_TRUE(copy == original) << "the saved study differs from the one opened";
}

TEST(BatchProgram, StudyOptionsReachTheSavedStudy) {
  test::TempDir home;
  SaveSample(home.File("sample.owb"));
  ProgramResult r = RunWorkbench(
      {"/O", home.File("sample.owb"), "/CHANNELS", "BA", "/LOCATION", "Main", "St",
       "/LOCATION", "second", "/COMMENTS", "Main/5th", "/SPEED", "30", "/MEASURE", "metric",
       "/L1NAME", "North", "/S", home.File("out.owb")},
      home);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  DeviceData out;
  Load(out, home.File("out.owb"));
  EXPECT_EQ(out.layout.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
  // The first /LOCATION counts; the words a shell split are one value again.
  EXPECT_EQ(out.settings.location.str(), "Main St");
  // A shell word keeps its slash: the program quotes it before looking for options.
  EXPECT_EQ(out.settings.comments.str(), "Main/5th");
  EXPECT_EQ(out.settings.metric, 1);
  EXPECT_EQ(out.processing.postedSpeed, 30);
  EXPECT_EQ(out.layout.lanes[0].name.str(), "North");
}

TEST(BatchProgram, AutomaticDwellOnACountOnlyLayout) {
  test::TempDir home;
  SaveSample(home.File("single.owb"), true);
  ProgramResult r =
      RunWorkbench({"/O", home.File("single.owb"), "/DWELL", "auto", "/S", home.File("out.owb")},
                   home);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  DeviceData out;
  Load(out, home.File("out.owb"));
  EXPECT_DOUBLE_EQ(out.processing.dwellA, 0.08);
  EXPECT_DOUBLE_EQ(out.processing.dwellB, 0.08);
}

TEST(BatchProgram, ExitCodes) {
  test::TempDir home;
  SaveSample(home.File("sample.owb"));
  // Batch mode without a file or a counter: 1, nothing written.
  ProgramResult nothing = RunWorkbench({"/D", "/S", home.File("copy.owb")}, home);
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(home.File("copy.owb")));
  // /S alone starts no batch and saves nothing either (the window's turn, which needs a display).
  ProgramResult saveOnly = RunWorkbench({"/S", home.File("copy.owb")}, home);
#ifdef OWB_WITH_GUI
  EXPECT_EQ(saveOnly.exitCode, 1);
#else
  EXPECT_EQ(saveOnly.exitCode, 0);
#endif
  EXPECT_FALSE(std::filesystem::exists(home.File("copy.owb")));

  EXPECT_EQ(RunWorkbench({"/O", home.File("missing.owb")}, home).exitCode, 10);
  test::WriteWholeFile(home.File("damaged.owb"), "OrlentaWorkbench.Data\x04");
  EXPECT_EQ(RunWorkbench({"/O", home.File("damaged.owb"), "/S", home.File("d.owb")}, home).exitCode,
            10);
  EXPECT_FALSE(std::filesystem::exists(home.File("d.owb")));
  EXPECT_EQ(RunWorkbench({"/O", home.File("sample.owb"), "/S", home.File("no/such/dir.owb")}, home)
                .exitCode,
            20);
  EXPECT_EQ(RunWorkbench({"/O", home.File("sample.owb"), "/S", home.File("copy.txt")}, home)
                .exitCode,
            20);
  // A port the list does not hold cannot be connected.
  EXPECT_EQ(RunWorkbench({"/C", "250", "/D"}, home).exitCode, 100);
}

// The pages and text of a PDF, through poppler.
std::string PdfTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(("timeout 120 " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

int PdfPages(const std::string& pdf) {
  std::smatch m;
  const std::string info = PdfTool("pdfinfo '" + pdf + "'");
  if (!std::regex_search(info, m, std::regex("Pages: +([0-9]+)"))) return -1;
  return std::stoi(m[1].str());
}

TEST(BatchProgram, PrintsAReportIntoAPdfWithoutADisplay) {
  test::TempDir home;
  const std::string sample = OWB_SAMPLE_STUDY;
  // The sample runs over eight calendar days; lanes 1 and 2 and the total (16) make three
  // sections of each day.
  ProgramResult classes = RunWorkbench(
      {"/O", sample, "/P", "class", "/L", "19", "/ET", "pdf", "/EF", home.File("class.pdf")}, home);
  EXPECT_EQ(classes.exitCode, 0) << classes.err;
  EXPECT_EQ(PdfPages(home.File("class.pdf")), 3 * 8);
  const std::string text = PdfTool("pdftotext '" + home.File("class.pdf") + "' -");
  for (const char* title : {"Daily Northbound Classes Report", "Daily Southbound Classes Report",
                            "Daily Total Classes Report", "Percent of Total", "Class legend"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  // Without /L every lane and the total.
  ProgramResult speeds = RunWorkbench(
      {"/O", sample, "/P", "speed", "/I", "60", "/ET", "pdf", "/EF", home.File("speed.pdf")}, home);
  EXPECT_EQ(speeds.exitCode, 0) << speeds.err;
  EXPECT_EQ(PdfPages(home.File("speed.pdf")), 3 * 8);
  ProgramResult volume = RunWorkbench(
      {"/O", sample, "/P", "volume", "/L", "16", "/ET", "pdf", "/EF", home.File("volume.pdf")}, home);
  EXPECT_EQ(volume.exitCode, 0) << volume.err;
  EXPECT_EQ(PdfPages(home.File("volume.pdf")), 8);
}

TEST(BatchProgram, APrintWithNowhereToGoFailsWithFifty) {
  test::TempDir home;
  const std::string sample = OWB_SAMPLE_STUDY;
  ProgramResult preview = RunWorkbench({"/O", sample, "/P", "volume"}, home);
  EXPECT_EQ(preview.exitCode, 50);
  EXPECT_NE(preview.err.find("no display is available"), std::string::npos) << preview.err;
  EXPECT_NE(preview.err.find("/ET pdf /EF FILE.pdf"), std::string::npos) << preview.err;

  ProgramResult unwritable = RunWorkbench(
      {"/O", sample, "/P", "volume", "/ET", "pdf", "/EF", home.File("no/such/folder/v.pdf")}, home);
  EXPECT_EQ(unwritable.exitCode, 50);
  EXPECT_NE(unwritable.err.find("no/such/folder/v.pdf"), std::string::npos) << unwritable.err;

  // An unknown kind leaves the stored one, and a fresh home has none.
  ProgramResult nothing = RunWorkbench(
      {"/O", sample, "/P", "weekly", "/ET", "pdf", "/EF", home.File("w.pdf")}, home);
  EXPECT_EQ(nothing.exitCode, 50);
  EXPECT_NE(nothing.err.find("no report was chosen"), std::string::npos) << nothing.err;
  EXPECT_FALSE(std::filesystem::exists(home.File("w.pdf")));
}

TEST(BatchProgram, ReportsPdfPrintsEveryReportOfAStudy) {
  test::TempDir home;
  const std::string pdf = home.File("all reports.pdf");
  ProgramResult r = RunWorkbench({"--reports-pdf", OWB_SAMPLE_STUDY, pdf}, home);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\\(([0-9]+) pages\\) written to (.*)\n"))) << r.out;
  EXPECT_EQ(m[2].str(), pdf);
  // Eight days of volumes, three sections of classes, speeds and gaps each, and the weeks.
  const int pages = std::stoi(m[1].str());
  EXPECT_EQ(PdfPages(pdf), pages);
  EXPECT_GE(pages, 8 + 3 * 3 * 8 + 2);
  const std::string text = PdfTool("pdftotext '" + pdf + "' -");
  for (const char* title : {"Daily Vehicle Volume Report", "Daily Total Classes Report",
                            "Daily Northbound Speeds (KPH)", "Daily Southbound Gaps", "Weekly Volumes"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  EXPECT_EQ(r.err, "");

  EXPECT_EQ(RunWorkbench({"--reports-pdf", home.File("missing.owb"), pdf}, home).exitCode, 10);
  EXPECT_EQ(RunWorkbench({"--reports-pdf", OWB_SAMPLE_STUDY}, home).exitCode, 10);
}

// The "PDF" export type from the command line: /E with /ET pdf prints the /E report into the
// /EF file (every lane and the total without /L), /P into the same file adds its report after
// it, and a scripted request of type 1 prints what it wrote.
TEST(BatchProgram, ThePdfExportTypeWritesPrintedReports) {
  test::TempDir home;
  const std::string sample = OWB_SAMPLE_STUDY;
  ProgramResult speeds =
      RunWorkbench({"/O", sample, "/E", "speed", "/ET", "pdf", "/EF", home.File("speeds.pdf")}, home);
  EXPECT_EQ(speeds.exitCode, 0) << speeds.err;
  EXPECT_EQ(PdfPages(home.File("speeds.pdf")), 3 * 8);

  ProgramResult both = RunWorkbench({"/O", sample, "/E", "class", "/P", "volume", "/L", "16", "/ET",
                                     "pdf", "/EF", home.File("both.pdf")},
                                    home);
  EXPECT_EQ(both.exitCode, 0) << both.err;
  EXPECT_EQ(PdfPages(home.File("both.pdf")), 8 + 8);
  const std::string text = PdfTool("pdftotext '" + home.File("both.pdf") + "' -");
  const std::size_t volume = text.find("Daily Vehicle Volume Report");
  const std::size_t classes = text.find("Daily Total Classes Report");
  EXPECT_NE(volume, std::string::npos);
  EXPECT_NE(classes, std::string::npos);
  EXPECT_LT(volume, classes);  // the print order: volumes, then classes

  test::WriteWholeFile(home.File("request.json"),
                       R"({"study": ")" + sample + R"(", "type": 1, "interval": 60,
                           "entries": [[128, 1], [256, 0]],
                           "files": [{"name": "gaps and weeks.pdf", "kind": 128}],
                           "out": ")" + home.path() + R"("})");
  ProgramResult request = RunWorkbench({"--export", home.File("request.json")}, home);
  EXPECT_EQ(request.exitCode, 0) << request.err;
  const std::string pdf = home.File("gaps and weeks.pdf");
  EXPECT_EQ(request.out, pdf + "\n");
  const std::string requested = PdfTool("pdftotext '" + pdf + "' -");
  EXPECT_NE(requested.find("Daily Northbound Gaps"), std::string::npos);
  EXPECT_EQ(requested.find("Daily Southbound Gaps"), std::string::npos);
  EXPECT_NE(requested.find("Weekly Volumes"), std::string::npos);

  // A PDF that cannot be written ends the batch with 50, and the request with its code.
  EXPECT_EQ(RunWorkbench({"/O", sample, "/E", "gap", "/ET", "pdf", "/EF", home.File("none/g.pdf")}, home)
                .exitCode,
            50);
}

// The program as a script calls it: an export from the batch options, unquoted paths with
// blanks in their folder, and the same export as a scripted request, which prints what it wrote.
TEST(BatchProgram, ExportsFromTheBatchAndFromARequest) {
  test::TempDir home;
  std::filesystem::create_directories(home.File("out dir"));
  const std::string study = std::string(std::getenv("OWB_SOURCE_DIR")) +
                            "/tests/exports/golden/small-study.owb";
  ProgramResult batch = RunWorkbench(
      {"/o", study, "/e", "class", "/l", "2", "/i", "15", "/ef", home.File("out dir/batch.csv")}, home);
  EXPECT_EQ(batch.exitCode, 0) << batch.err;
  test::WriteWholeFile(home.File("request.json"),
                       R"({"study": ")" + study + R"(", "type": 0, "entries": [[4, 2]], "interval": 15,
                           "files": [{"name": "request.csv", "kind": 4, "lanes": 2}],
                           "out": ")" + home.File("out dir") + R"("})");
  ProgramResult request = RunWorkbench({"--export", home.File("request.json")}, home);
  EXPECT_EQ(request.exitCode, 0) << request.err;
  EXPECT_EQ(request.out, home.File("out dir/request.csv") + "\n");
  const std::string written = test::ReadWholeFile(home.File("out dir/batch.csv"));
  EXPECT_NE(written.find("\"Title:\",\"Old \"\"Mill\"\" Road Classes\""), std::string::npos);
  EXPECT_TRUE(written == test::ReadWholeFile(home.File("out dir/request.csv")));

  // An export that fails ends the batch with 50, and the request with 50 and the reason.
  EXPECT_EQ(RunWorkbench({"/O", study, "/E", "class", "/EF", home.File("none/x.csv")}, home).exitCode,
            50);
  test::WriteWholeFile(home.File("request.json"), R"({"study": ")" + study + R"(", "type": 11, "out": ")" +
                                                      home.File("out dir") + R"("})");
  request = RunWorkbench({"--export", home.File("request.json")}, home);
  EXPECT_EQ(request.exitCode, 50);
  EXPECT_NE(request.err.find("result -10"), std::string::npos) << request.err;
}

// A line of standard error or output holds each of the words.
void ExpectWords(const std::string& text, const std::vector<std::string>& words,
                 const std::string& context) {
  for (const std::string& word : words) {
    EXPECT_NE(text.find(word), std::string::npos) << context << ": no \"" << word << "\" in\n"
                                                  << text;
  }
}

// Each failure says on standard error what happened, in words, and keeps its exit code.
TEST(BatchProgram, FailuresSayWhatHappened) {
  test::TempDir home;
  SaveSample(home.File("sample.owb"));
  test::WriteWholeFile(home.File("notes.owb"), "not a study, just some notes\n");
  test::WriteWholeFile(home.File("regular.txt"), "text");
  struct Case {
    std::vector<std::string> words;
    int exitCode;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {{"/O", home.File("missing.owb")}, 10, {"cannot open", "missing.owb", "no such file"}},
      {{"/O", home.File("notes.owb")}, 10, {"notes.owb", "not a study data file"}},
      {{"/O", home.path()}, 10, {"cannot open", "folder"}},
      {{"/O", home.File("sample.owb"), "/S", home.File("nodir/x.owb")},
       20,
       {"cannot save to", "nodir/x.owb", "the folder does not exist"}},
      {{"/O", home.File("sample.owb"), "/S", home.File("copy.txt")}, 20, {"must end in .owb"}},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunWorkbench(c.words, home);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.words[1] << "\n" << r.err;
    ExpectWords(r.err, c.said, c.words.back());
    EXPECT_EQ(r.err.find("result"), std::string::npos) << r.err;
  }
}

// A /C value that names no serial device is refused before any port is opened: only /C without
// a value scans the ports.
TEST(BatchProgram, MistypedPortsAreRefusedWithoutOpeningAny) {
  test::TempDir home;
  test::WriteWholeFile(home.File("regular.txt"), "text");
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {{"/C", "/dev/nonexistent", "/D"}, {"/dev/nonexistent: no such device"}},
      {{"/C", "COM3", "/D"}, {"COM3 is not a serial port", "/dev/ttyUSB0"}},
      {{"/C", home.File("regular.txt")}, {"regular.txt is a file, not a serial device"}},
      {{"/C", "/tmp", "/D"}, {"/tmp is a folder, not a serial device"}},
      {{"/C", "250", "/D"}, {"there is no serial port 250"}},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunWorkbench(c.words, home);
    EXPECT_EQ(r.exitCode, 100) << c.words[1] << "\n" << r.err;
    ExpectWords(r.err, c.said, c.words[1]);
    EXPECT_EQ(LogOf(home).find(" opened ("), std::string::npos) << LogOf(home);
  }
}

// Options the program does not know end the run (GNU style) or are warned about (batch
// options), as are options without their value and keywords an option does not know.
TEST(BatchProgram, UnknownInputIsNotSilent) {
  test::TempDir home;
  SaveSample(home.File("sample.owb"));
  const std::string sample = home.File("sample.owb");
  for (const char* word : {"--bogus", "-x", "--summary-of"}) {
    ProgramResult r = RunWorkbench({word}, home);
    EXPECT_EQ(r.exitCode, 2) << word;
    ExpectWords(r.err, {"unrecognized option '" + std::string(word) + "'",
                        "Try 'orlenta-workbench --help'"},
                word);
    EXPECT_EQ(r.out, "");
  }
  ProgramResult shortHelp = RunWorkbench({"-h"}, home);
  EXPECT_EQ(shortHelp.exitCode, 0);
  ExpectWords(shortHelp.out, {"Command-line parameter usage:", "--summary"}, "-h");

  struct Case {
    std::vector<std::string> words;
    int exitCode;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {{"/O", sample, "/FROB", "/S", home.File("frob.owb")},
       0,
       {"warning: unknown option /FROB is ignored", "/HELP"}},
      {{"/O", sample, "/S"}, 0, {"warning: /S needs a value; it is ignored"}},
      // No kind stored and none understood: nothing to export.
      {{"/O", sample, "/E", "volumes"}, 50, {"warning: /E volumes is not one of", "vehicle-list"}},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunWorkbench(c.words, home);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.words[2] << "\n" << r.err;
    ExpectWords(r.err, c.said, c.words[2]);
  }
  // The batch itself went on as before: the unknown option did not swallow the /S after it.
  EXPECT_TRUE(std::filesystem::exists(home.File("frob.owb")));
}

// A step that succeeded says so on standard output; --quiet keeps the run silent.
TEST(BatchProgram, SuccessLinesAndQuiet) {
  test::TempDir home;
  const std::string study = std::string(std::getenv("OWB_SOURCE_DIR")) +
                            "/tests/exports/golden/small-study.owb";
  ProgramResult r = RunWorkbench(
      {"/O", study, "/S", home.File("copy.owb"), "/E", "class", "/EF", home.File("class.csv")},
      home);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("^saved .*copy\\.owb \\([0-9 ]+ vehicles?(, [0-9]+ (h|days?( [0-9]+ h)?))?\\)\n")))
      << r.out;
  EXPECT_NE(r.out.find("exported " + home.File("class.csv") + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");

  ProgramResult quiet = RunWorkbench({"--quiet", "/O", study, "/S", home.File("quiet.owb")}, home);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(std::filesystem::exists(home.File("quiet.owb")));
}

// The summary of the bundled sample (a week, two lanes, metric, 183 cm, posted 80 km/h) gives
// what an engineer checks first; a study processed with a wrong spacing says what to check.
TEST(BatchProgram, SummaryShowsSettingsFiguresAndImplausibleOnes) {
  test::TempDir home;
  const std::string sample = OWB_SAMPLE_STUDY;
  ProgramResult r = RunWorkbench({"--summary", sample}, home);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectWords(r.out,
              {"Lanes:          1 Northbound, 2 Southbound", "Units:          metric",
               "Spacing:        183 cm, 183 cm", "Posted speed:   80 km/h", "Dwell:", "Scheme:",
               "ADT (6 whole days)", "Mean speed km/h",
               "85th percentile km/h", "Maximum speed km/h", "Over 80 km/h", "Class 2 ",
               "Daily volumes:", "Data Quality:", "Classification Quality:",
               "Channel Quality:"},
              "sample");
  EXPECT_EQ(r.out.find("Warning:"), std::string::npos) << r.out;
  // The mean speed of traffic generated around 105 % of 80 km/h.
  std::smatch mean;
  ASSERT_TRUE(std::regex_search(r.out, mean, std::regex("Mean speed km/h +([0-9.]+)"))) << r.out;
  EXPECT_NEAR(std::stod(mean[1]), 84.0, 4.0);

  ProgramResult saved = RunWorkbench(
      {"--quiet", "/O", sample, "/SPACING", "40", "/S", home.File("wrong.owb")}, home);
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  ProgramResult wrong = RunWorkbench({"--summary", home.File("wrong.owb")}, home);
  ASSERT_EQ(wrong.exitCode, 0) << wrong.err;
  ExpectWords(wrong.out, {"Warning: the median speed", "/SPACING, now 40 cm"}, "wrong spacing");
}

}  // namespace
}  // namespace owb

namespace owb {
namespace {

// --validate-tmg: exit 0 for a clean file, 1 with one finding per line, 2 for a missing file.
TEST(BatchProgram, ValidateTmgChecksAFile) {
  test::TempDir home;
  std::string volumes;
  for (int h = 0; h < 24; ++h) volumes += "|10";
  test::WriteWholeFile(home.File("clean.vol"),
                       "3|6|1R|STATION1|1|1|2025|03|04|3|0|60" + volumes + "\r\n");
  ProgramResult clean = RunWorkbench({"--validate-tmg", home.File("clean.vol")}, home);
  EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;
  EXPECT_EQ(clean.out, "");

  test::WriteWholeFile(home.File("broken.vol"),
                       "3|6|1R|STATION1|1|1|2025|03|04|3|0|60" + volumes + "\r\n" +
                           "3|6|1R|ST|12|1|2025|03|05|4|0|60" + volumes + "\r\n");
  ProgramResult broken = RunWorkbench({"--validate-tmg", home.File("broken.vol")}, home);
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.out,
            "line 2: station ID \"ST\" has 2 characters; 6 to 20 expected\n"
            "line 2: direction of travel \"12\" is not a digit 0 to 9\n");

  ProgramResult missing = RunWorkbench({"--validate-tmg", home.File("none.vol")}, home);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace owb
