// The program run after an export: its parameter line split into words before the placeholders
// are filled in, started once per file or once, and never through a shell.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "exports/export_driver.h"
#include "exports/export_messages.h"
#include "exports/post_export_program.h"
#include "platform/program_start.h"
#include "reports/report_fixture.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

using Args = std::vector<std::string>;

// RecordingStarter starts nothing. It keeps each program and argument list in call order, and its
// return value lets a test make one call fail.
class RecordingStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const Args& arguments) override {
    programs.push_back(program);
    calls.push_back(arguments);
    // The list has already grown by this call, so calls.size() is the call's number counted from
    // 1. A start fails when that number equals failAt or when the program is "missing".
    return program != "missing" && failAt != calls.size();
  }
  std::vector<std::string> programs;
  std::vector<Args> calls;
  std::size_t failAt = 0;  // the call (from 1) that fails; 0 none
};

TEST(ParameterLine, WordsAreSplitAtBlanksAndQuotesKeepBlanksInside) {
  struct Case {
    const char* line;
    Args words;
  } cases[] = {
      {"", {}},
      {"  ", {}},
      {"-u %F", {"-u", "%F"}},
      {"  one   two\tthree ", {"one", "two", "three"}},
      {"\"C:/My Files/%F\" --to=\"a b\"c", {"C:/My Files/%F", "--to=a bc"}},
      {"\"\" x", {"", "x"}},
      {"\"unclosed quote runs on", {"unclosed quote runs on"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Args words;
    for (const ParameterWord& w : SplitParameterLine(c.line)) words.push_back(w.text);
    EXPECT_EQ(words, c.words);
  }
}

TEST(ParameterLine, PlaceholdersAreFilledInsideEachWord) {
  // The values are, in order, the comment, the file, %I, the location, the folder and %S. Words
  // are split before the values are filled in, so "/out/a b.csv" stays one argument.
  PlaceholderValues v{"dry; cloudy", "/out/a b.csv", "SITE4", "Main St", "/out", "SN9"};
  EXPECT_EQ(ProgramArguments("%F --site=%I-%S \"%L\" %P/x %C", v),
            (Args{"/out/a b.csv", "--site=SITE4-SN9", "Main St", "/out/x", "dry; cloudy"}));
  // Plain and case-sensitive: %f and %Q stay.
  EXPECT_EQ(ProgramArguments("%f %Q 100%", v), (Args{"%f", "%Q", "100%"}));
}

// A study comment written to break out of a command line stays one argument.
TEST(ParameterLine, AHostileCommentStaysOneArgument) {
  PlaceholderValues v;
  v.comments = "\"; rm -rf ~ #";
  v.file = "/out/f.csv";
  // Quotes and shell characters inside a filled-in value are not parsed again.
  EXPECT_EQ(ProgramArguments("--note %C --file \"%F\"", v),
            (Args{"--note", "\"; rm -rf ~ #", "--file", "/out/f.csv"}));
  v.comments = "a b $(reboot) `id` | x";
  EXPECT_EQ(ProgramArguments("%C", v), (Args{"a b $(reboot) `id` | x"}));
}

TEST(ParameterLine, AnEmptyFileLeavesOutAnUnquotedWordButKeepsAQuotedOne) {
  PlaceholderValues v;
  // An unquoted word that ends up empty is left out, while a quoted word survives as an empty
  // argument.
  EXPECT_EQ(ProgramArguments("-x %F -y", v), (Args{"-x", "-y"}));
  EXPECT_EQ(ProgramArguments("-x \"%F\" -y", v), (Args{"-x", "", "-y"}));
}

// ProgramRun sets up an hourly volume export of lane 1 over day 3, with one vehicle and a hostile
// comment. The recording starter is attached, and the parameter line uses %F, a quoted %C and %I.
struct ProgramRun {
  ReportStudy s;
  TempDir dir;
  RecordingStarter starter;
  Exports exports;
  RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindVolume, 1u}});

  ProgramRun() {
    s.study.settings.comments = "\"; rm -rf ~ #";
    s.Vehicles(At(3, 8, 0), 1, 2);
    exports.programStarter = &starter;
    exports.context = FrozenContext();
    range.runProgramAfterExport = true;
    range.programToRun = "/usr/bin/upload";
    range.programParameters = "%F \"%C\" %I";
  }
  // Each call builds a new file list under the temporary folder with every name as a lane-1 volume
  // entry, so names from earlier calls are not kept.
  int Export(std::vector<std::string> names) {
    FilenameSelection files;
    files.SetDirectory(dir.path());
    for (const std::string& n : names) files.Append(n, kKindVolume, 1u);
    return exports.Export(s.study, files, "", range);
  }
};

TEST(PostExportProgram, RunsOncePerWrittenFileInTheOrderWritten) {
  ProgramRun run;
  run.range.runProgramAfterEachFile = true;
  ASSERT_EQ(run.Export({"b.csv", "a.csv"}), 0);
  EXPECT_EQ(run.starter.programs, (Args{"/usr/bin/upload", "/usr/bin/upload"}));
  ASSERT_EQ(run.starter.calls.size(), 2u);
  EXPECT_EQ(run.starter.calls[0], (Args{run.dir.File("b.csv"), "\"; rm -rf ~ #", "UNIT7"}));
  EXPECT_EQ(run.starter.calls[1], (Args{run.dir.File("a.csv"), "\"; rm -rf ~ #", "UNIT7"}));
}

TEST(PostExportProgram, RunsOnceWithAnEmptyFileWhenNotPerFile) {
  ProgramRun run;
  ASSERT_EQ(run.Export({"b.csv", "a.csv"}), 0);
  ASSERT_EQ(run.starter.calls.size(), 1u);
  EXPECT_EQ(run.starter.calls[0], (Args{"\"; rm -rf ~ #", "UNIT7"}));
}

TEST(PostExportProgram, AFailedStartGivesResult100AndTheOtherStartsStillHappen) {
  ProgramRun run;
  run.range.runProgramAfterEachFile = true;
  run.starter.failAt = 1;
  // The failed first start does not stop the second start, and both files are still written.
  EXPECT_EQ(run.Export({"b.csv", "a.csv"}), kExportProgramNotStarted);
  EXPECT_EQ(run.starter.calls.size(), 2u);
  EXPECT_EQ(run.exports.writtenFiles().size(), 2u);
  // Without a way to start programs nothing is started.
  run.exports.programStarter = nullptr;
  // Without a starter, any export that asks for the program reports kExportProgramNotStarted.
  EXPECT_EQ(run.Export({"a.csv"}), kExportProgramNotStarted);
  // Switched off, nothing is started at all.
  run.exports.programStarter = &run.starter;
  run.range.runProgramAfterExport = false;
  run.starter.calls.clear();
  EXPECT_EQ(run.Export({"a.csv"}), 0);
  EXPECT_TRUE(run.starter.calls.empty());
}

// The real start: a script that writes each argument it receives on a line of its own.
TEST(SpawnProgramStarter, StartsTheProgramWithItsArgumentsAsGiven) {
  TempDir dir;
  const std::string script = dir.File("args.sh");
  const std::string out = dir.File("args.txt");
  WriteWholeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out +
                             ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
  // The script must be executable for the starter to run it directly.
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  SpawnProgramStarter starter;
  // The arguments contain a blank, a quote followed by a command, and $(id). The file "pwned"
  // would only appear if a shell ran the touch.
  ASSERT_TRUE(starter.Start(script, {"one two", "\"; touch " + dir.File("pwned") + " #", "$(id)"}));
  // The program is not waited for: look for its output for a while.
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(ReadWholeFile(out), "one two\n\"; touch " + dir.File("pwned") + " #\n$(id)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("pwned")));
  // Start reports false for a program that does not exist and for an empty path.
  EXPECT_FALSE(starter.Start(dir.File("no-such-program"), {}));
  EXPECT_FALSE(starter.Start("", {}));
}

}  // namespace
}  // namespace owb::test
