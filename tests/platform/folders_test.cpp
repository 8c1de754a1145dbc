/*
 * Checks ResolveAppFolders and the log append helper. ResolveAppFolders derives every per-user and
 * shared folder from a prerelease flag, an injected environment lookup and the installed data
 * folder. The environment comes from a map rather than the process environment, so each case names
 * exactly what is set.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/log_file.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// Builds an EnvLookup from a fixed map, and an absent name gives nullopt. The lambda holds its own
// copy of the map, so it stays valid after the argument is gone.
EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Folders, NormalBuildUsesTheProductFolders) {
  // With only HOME set, the XDG defaults apply beneath it, and the shared folders sit beneath the
  // given data folder.
  AppFolders f = ResolveAppFolders(false, FakeEnv({{"HOME", "/home/tech"}}), "/opt/owb/share/orlenta-workbench");
  EXPECT_EQ(f.registryKey, "\\SOFTWARE\\OrlentaWorkbench");
  EXPECT_EQ(f.registryFile, "/home/tech/.config/OrlentaWorkbench/registry.sqlite3");
  EXPECT_EQ(f.appData, "/home/tech/.local/share/Brenmoor/OrlentaWorkbench/");
  EXPECT_EQ(f.logFile, "/home/tech/.local/share/Brenmoor/OrlentaWorkbench/owb.log");
  EXPECT_EQ(f.documents, "/home/tech/Documents/OrlentaWorkbench Data/");
  EXPECT_EQ(f.schemes, "/home/tech/.local/share/OrlentaWorkbench/schemes/");
  EXPECT_EQ(f.defaultSchemes, "/opt/owb/share/orlenta-workbench/default/");
  EXPECT_EQ(f.firmware, "/opt/owb/share/orlenta-workbench/firmware/");
  EXPECT_EQ(f.builtInFirmware, "/opt/owb/share/orlenta-workbench/firmware-builtin/");
  // None of the per-user names may carry the beta suffix in a normal build.
  for (const std::string* s : {&f.registryKey, &f.registryFile, &f.appData, &f.documents}) {
    EXPECT_EQ(s->find("Beta"), std::string::npos) << *s;
  }
}

TEST(Folders, PrereleaseBuildUsesTheBetaFolders) {
  AppFolders f = ResolveAppFolders(true, FakeEnv({{"HOME", "/home/tech"}, {"XDG_DATA_HOME", "/xdg/data"}}), "");
  EXPECT_EQ(f.registryKey, "\\SOFTWARE\\OrlentaWorkbenchBeta");
  EXPECT_EQ(f.registryFile, "/home/tech/.config/OrlentaWorkbenchBeta/registry.sqlite3");
  EXPECT_EQ(f.appData, "/xdg/data/Brenmoor/OrlentaWorkbenchBeta/");
  EXPECT_EQ(f.documents, "/home/tech/Documents/OrlentaWorkbenchBeta Data/");
}

TEST(Folders, OwbHomeHoldsEveryPerUserFolder) {
  // OWB_HOME wins over both HOME and XDG_CONFIG_HOME and becomes the root of the config, data and
  // documents folders.
  AppFolders f = ResolveAppFolders(false, FakeEnv({{"HOME", "/home/tech"}, {"OWB_HOME", "/tmp/h"},
                                                   {"XDG_CONFIG_HOME", "/elsewhere"}}), "");
  EXPECT_EQ(f.registryFile, "/tmp/h/config/OrlentaWorkbench/registry.sqlite3");
  EXPECT_EQ(f.appData, "/tmp/h/data/Brenmoor/OrlentaWorkbench/");
  EXPECT_EQ(f.documents, "/tmp/h/Documents/OrlentaWorkbench Data/");
}

TEST(Folders, XdgDocumentsDirectoryIsHonoured) {
  test::TempDir dir;
  // The file's $HOME is expanded through the lookup, and the comment line is skipped.
  test::WriteWholeFile(dir.File("user-dirs.dirs"), "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  AppFolders f = ResolveAppFolders(false, FakeEnv({{"HOME", "/home/tech"}, {"XDG_CONFIG_HOME", dir.path()}}), "");
  EXPECT_EQ(f.documents, "/home/tech/Dokumente/OrlentaWorkbench Data/");
}

TEST(Folders, UnnamedFoldersAreEmptyAndTheLogFallsBackToTheCurrentFolder) {
  // With no environment at all, the folders are left empty rather than guessed, and the log path
  // is a bare name relative to the working folder.
  AppFolders f = ResolveAppFolders(false, FakeEnv({}), "");
  EXPECT_EQ(f.appData, "");
  EXPECT_EQ(f.documents, "");
  EXPECT_EQ(f.logFile, "owb.log");
}

TEST(LogFile, AppendReportsItsFailures) {
  test::TempDir dir;
  EXPECT_EQ(AppendToFile(dir.File("a.log"), "one\r\n"), AppendResult::Ok);
  EXPECT_EQ(AppendToFile(dir.File("a.log"), "two\r\n"), AppendResult::Ok);
  EXPECT_EQ(test::ReadWholeFile(dir.File("a.log")), "one\r\ntwo\r\n");
  EXPECT_EQ(AppendToFile(dir.File("missing/a.log"), "x"), AppendResult::CannotOpen);
  // /dev/full opens but refuses every write, which tells a write failure apart from an open
  // failure.
  EXPECT_EQ(AppendToFile("/dev/full", "x"), AppendResult::WriteFailed);
}

}  // namespace
}  // namespace owb
