/*
 * Tests the process helpers against real programs such as printf, sh and sleep. RunProcess runs a
 * word list under a millisecond limit and reports whether the program started, whether it exited,
 * its exit code and both output streams. StartDetachedProcess returns a pid that WaitForChild
 * later reaps. ChildProcess is read line by line until Stop ends it.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/temp_dir.h"

namespace owb {
namespace {

TEST(ChildProcess, RunsAProgramFromItsWordsWithoutAShell) {
  test::TempDir dir;
  // Words that a shell would take as a second command stay one argument.
  const std::string trap = "a; touch " + dir.File("made") + " $(id)";
  // If any shell had parsed the trap's separator, command or substitution, the file "made" would
  // exist and the output would differ.
  const ProcessOutcome run = RunProcess({"printf", "%s|%s", trap, "b c"}, 30000);
  EXPECT_TRUE(run.succeeded()) << run.error;
  EXPECT_EQ(run.output, trap + "|b c");
  EXPECT_FALSE(std::filesystem::exists(dir.File("made")));
}

TEST(ChildProcess, ReportsExitCodesErrorsAndMissingPrograms) {
  const ProcessOutcome failed = RunProcess({"sh", "-c", "echo oops >&2; exit 3"}, 30000);
  EXPECT_TRUE(failed.started);
  EXPECT_TRUE(failed.exited);
  EXPECT_EQ(failed.exitCode, 3);
  EXPECT_EQ(failed.errorOutput, "oops\n");
  EXPECT_FALSE(failed.succeeded());

  const ProcessOutcome missing = RunProcess({"no-such-program-of-owb"}, 30000);
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.error.find("no-such-program-of-owb"), std::string::npos);
  EXPECT_FALSE(RunProcess({}, 1000).started);
}

TEST(ChildProcess, AProgramThatRunsTooLongIsStopped) {
  const auto start = std::chrono::steady_clock::now();
  // A 300 ms limit against a 60 s sleep: exited stays false because the child is stopped, and the
  // 50 s bound shows RunProcess did not wait it out.
  const ProcessOutcome run = RunProcess({"sleep", "60"}, 300);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.exited);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50));
}

TEST(ChildProcess, ADetachedProgramRunsOnItsOwn) {
  test::TempDir dir;
  std::string error;
  const pid_t pid =
      StartDetachedProcess({"sh", "-c", "echo started > \"$0\"", dir.File("marker")}, &error);
  ASSERT_GT(pid, 0) << error;
  int code = -1;
  ASSERT_TRUE(WaitForChild(pid, 30000, &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(test::ReadWholeFile(dir.File("marker")), "started\n");
  EXPECT_LT(StartDetachedProcess({"/no/such/program"}, &error), 0);
}

TEST(ChildProcess, AServerChildIsReadLineByLineAndStopped) {
  std::string error;
  auto child = ChildProcess::Start({"sh", "-c", "echo ready; echo port 1234; exec sleep 60"}, &error);
  ASSERT_TRUE(child) << error;
  std::string line;
  ASSERT_TRUE(child->ReadLine(line, 30000));
  EXPECT_EQ(line, "ready");
  ASSERT_TRUE(child->ReadLine(line, 30000));
  EXPECT_EQ(line, "port 1234");
  // After both lines the child only sleeps, so a 100 ms read finds no line and returns false
  // instead of blocking.
  EXPECT_FALSE(child->ReadLine(line, 100));
  EXPECT_TRUE(child->Stop(30000));
}

}  // namespace
}  // namespace owb
