/*
 * Tests the program's start-up paths, version handling and log writing. An environment lookup
 * supplies the home folder, so the registry, log, documents and schemes folders are created inside
 * a temporary directory. With a null registry store the registry becomes a file under config/,
 * while the other tests pass an in-memory store. Initialize runs first in each test, and its
 * prerelease flag switches the registry key and folders to the Beta names.
 */
#include "app/owb_base.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/memory_registry_store.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

EnvLookup HomeAt(const std::string& home) {
  return [home](std::string_view name) -> std::optional<std::string> {
    if (name == "OWB_HOME") return home;
    return std::nullopt;
  };
}

// Only path names are matched, not file contents, so any Beta folder or file anywhere under the
// root is found.
bool TreeMentions(const std::string& root, const std::string& word) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().string().find(word) != std::string::npos) return true;
  }
  return false;
}

TEST(OWBBase, NormalBuildNeverTouchesTheBetaKeyOrFolders) {
  test::TempDir home;
  // No registry store is passed, so the registry is written as a file under the home's config
  // folder.
  OWBBase app({HomeAt(home.path()), "/share", nullptr, nullptr});
  app.Initialize("1.0.0.1", false, "orlenta-workbench");
  EXPECT_EQ(app.registryKey(), "\\SOFTWARE\\OrlentaWorkbench");
  app.WriteCurVersion();
  app.AppendLog("started");
  EXPECT_TRUE(std::filesystem::exists(home.path() + "config/OrlentaWorkbench/registry.sqlite3"));
  EXPECT_TRUE(std::filesystem::exists(home.path() + "data/Brenmoor/OrlentaWorkbench/owb.log"));
  EXPECT_TRUE(std::filesystem::is_directory(home.path() + "Documents/OrlentaWorkbench Data"));
  EXPECT_TRUE(std::filesystem::is_directory(home.path() + "data/OrlentaWorkbench/schemes"));
  EXPECT_FALSE(TreeMentions(home.path(), "Beta"));
  EXPECT_EQ(app.ReadCurVersion(), "1.0.0.1");
}

TEST(OWBBase, PrereleaseBuildUsesTheBetaKeyAndFolders) {
  test::TempDir home;
  OWBBase app({HomeAt(home.path()), "/share", nullptr, nullptr});
  app.Initialize("1.0.0.1", true, "orlenta-workbench");
  EXPECT_EQ(app.registryKey(), "\\SOFTWARE\\OrlentaWorkbenchBeta");
  app.WriteIgnoreSecondUpdate();
  app.AppendLog("started");
  EXPECT_TRUE(std::filesystem::exists(home.path() + "config/OrlentaWorkbenchBeta/registry.sqlite3"));
  EXPECT_TRUE(std::filesystem::exists(home.path() + "data/Brenmoor/OrlentaWorkbenchBeta/owb.log"));
  EXPECT_TRUE(std::filesystem::is_directory(home.path() + "Documents/OrlentaWorkbenchBeta Data"));
  EXPECT_FALSE(std::filesystem::exists(home.path() + "config/OrlentaWorkbench"));
  EXPECT_FALSE(std::filesystem::exists(home.path() + "data/Brenmoor/OrlentaWorkbench"));
  EXPECT_EQ(app.ReadIgnoreSecondUpdate(), "1.0.0.1");
  // WriteCurVersion was not called in this test, so the current version reads back empty.
  EXPECT_EQ(app.ReadCurVersion(), "");
}

TEST(OWBBase, CompareVersionAndVersionNumbers) {
  test::TempDir home;
  OWBBase app({HomeAt(home.path()), "", nullptr, std::make_unique<MemoryRegistryStore>()});
  app.Initialize("2.1.0.5", false, "");
  EXPECT_EQ(app.CompareVersion("2.1"), 1);
  EXPECT_EQ(app.CompareVersion("2.1.0.5"), 0);
  EXPECT_EQ(app.CompareVersion("3"), -1);
  EXPECT_EQ(app.CompareVersion("2.1.0.6"), -1);
  EXPECT_EQ(app.CompareVersion(""), 1);
  EXPECT_EQ(app.ProgramVersionNumbers(), (std::array<std::int32_t, 4>{2, 1, 0, 5}));
  // Negative or non-numeric parts read as 0, an empty part between dots is 0, and parts past the
  // fourth are dropped.
  EXPECT_EQ(ParseVersionNumbers("7.-3.x.9.11"), (std::array<std::int32_t, 4>{7, 0, 0, 9}));
  EXPECT_EQ(ParseVersionNumbers("4..2"), (std::array<std::int32_t, 4>{4, 0, 2, 0}));
}

TEST(OWBBase, LogLinesCarryTheTimeStampAndCrLf) {
  test::TempDir home;
  // A fixed clock makes every stamp in the log predictable.
  FixedWallClock clock({2026, 3, 7, 9, 5, 3, 0});
  OWBBase app({HomeAt(home.path()), "", &clock, std::make_unique<MemoryRegistryStore>()});
  app.Initialize("1.0.0.1", false, "");
  const std::string log = home.File("test.log");
  EXPECT_EQ(app.AppendLog(log, "first"), 0);
  EXPECT_EQ(app.AppendLog(log, "second"), 0);
  EXPECT_EQ(test::ReadWholeFile(log),
            "[03/07/2026 09:05:03] first\r\n[03/07/2026 09:05:03] second\r\n");
  // The missing folder is not created, so the append fails and returns 1.
  EXPECT_EQ(app.AppendLog(home.File("no/such/folder.log"), "x"), 1);
}

TEST(OWBBase, TwoProcessesAppendingToTheLogLoseNothing) {
  test::TempDir home;
  const std::string log = home.File("shared.log");
  constexpr int kLines = 300;
  test::StartLine startLine;
  // Fork returns 0 in the child and the child's id in the parent, so both processes run the block
  // below with their own app.
  pid_t child = startLine.Fork();
  ASSERT_GE(child, 0);
  bool started = false;
  {
    OWBBase app({HomeAt(home.path()), "", nullptr, std::make_unique<MemoryRegistryStore>()});
    app.Initialize("1.0.0.1", false, "");
    const char* who = child == 0 ? "child" : "parent";
    // Both start appending together, so that their lines meet in the file.
    started = startLine.Arrive();
    for (int i = 0; i < kLines; ++i) app.AppendLog(log, std::string(who) + " line " + std::to_string(i));
  }
  // The child leaves with _exit once its app is destroyed, which skips the test framework's exit
  // handlers so that only the parent reports results.
  if (child == 0) _exit(started ? 0 : 1);
  const test::ChildEnd end = test::WaitForChild(child, std::chrono::seconds(60));
  ASSERT_TRUE(started);
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.exitCode, 0);
  std::istringstream in(test::ReadWholeFile(log));
  std::string line;
  int child_lines = 0, parent_lines = 0, next_child = 0, next_parent = 0;
  while (std::getline(in, line)) {
    // getline splits on LF, which leaves each line's CR at its end.
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    std::size_t close = line.find("] ");
    ASSERT_NE(close, std::string::npos) << line;
    std::string text = line.substr(close + 2);
    // Lines from the two processes may interleave, but each line must stay whole and each
    // process's lines must keep the order written.
    if (text.rfind("child line ", 0) == 0) {
      EXPECT_EQ(text, "child line " + std::to_string(next_child++));  // in the order written
      ++child_lines;
    } else {
      EXPECT_EQ(text, "parent line " + std::to_string(next_parent++));
      ++parent_lines;
    }
  }
  EXPECT_EQ(child_lines, kLines);
  EXPECT_EQ(parent_lines, kLines);
}

}  // namespace
}  // namespace owb
