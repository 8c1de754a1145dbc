/*
 * Checks how the study file type is made the default or taken back. EditMimeAppsList is a pure
 * text edit of a user mimeapps.list, tested on table cases. SetStudyFileAssociation is run against
 * xdg-mime in a private home, so that the real query reflects each change. Associating after a
 * take-back must leave no trace of the removal.
 */
#include "platform/file_association.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/child_process.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// These are the MIME type and desktop entry that every case and query below refers to.
constexpr const char* kType = "application/x-orlenta-workbench-study";
constexpr const char* kEntry = "orlenta-workbench.desktop";

TEST(FileAssociation, TheUsersListIsEditedLineByLine) {
  struct Case {
    const char* what;
    std::string before;
    bool associate;
    std::string after;
  };
  // Each case feeds a whole file to EditMimeAppsList and compares the whole result. Taking back
  // removes the entry from the default line and from the added list, keeping other entries. It
  // then records the entry under [Removed Associations]: it creates that section at the end if it
  // is absent, extends an existing line for the type, or adds a line before the section's blank
  // line. Associating only strips the entry from the removed list, and taking back twice adds
  // nothing more.
  const std::vector<Case> cases = {
      {"taken back from an empty list", "", false,
       "[Removed Associations]\napplication/x-orlenta-workbench-study=orlenta-workbench.desktop;\n"},
      {"the default and the added association go, other types stay",
       "[Default Applications]\ntext/plain=gedit.desktop\n"
       "application/x-orlenta-workbench-study=orlenta-workbench.desktop\n"
       "\n[Added Associations]\n"
       "application/x-orlenta-workbench-study=orlenta-workbench.desktop;other.desktop;\n",
       false,
       "[Default Applications]\ntext/plain=gedit.desktop\n"
       "\n[Added Associations]\napplication/x-orlenta-workbench-study=other.desktop;\n"
       "\n[Removed Associations]\n"
       "application/x-orlenta-workbench-study=orlenta-workbench.desktop;\n"},
      {"joins an existing removed line and section",
       "[Removed Associations]\napplication/x-orlenta-workbench-study=old.desktop;\n\n"
       "[Default Applications]\ntext/plain=gedit.desktop\n",
       false,
       "[Removed Associations]\n"
       "application/x-orlenta-workbench-study=old.desktop;orlenta-workbench.desktop;\n\n"
       "[Default Applications]\ntext/plain=gedit.desktop\n"},
      {"goes into an existing removed section before its blank line",
       "[Removed Associations]\ntext/plain=x.desktop;\n\n[Default Applications]\n", false,
       "[Removed Associations]\ntext/plain=x.desktop;\n"
       "application/x-orlenta-workbench-study=orlenta-workbench.desktop;\n\n"
       "[Default Applications]\n"},
      {"associating drops only the taking-back",
       "[Default Applications]\napplication/x-orlenta-workbench-study=orlenta-workbench.desktop\n"
       "[Removed Associations]\n"
       "application/x-orlenta-workbench-study=orlenta-workbench.desktop;old.desktop;\n",
       true,
       "[Default Applications]\napplication/x-orlenta-workbench-study=orlenta-workbench.desktop\n"
       "[Removed Associations]\napplication/x-orlenta-workbench-study=old.desktop;\n"},
      {"taking back twice changes nothing more",
       "[Removed Associations]\n"
       "application/x-orlenta-workbench-study=orlenta-workbench.desktop;\n",
       false,
       "[Removed Associations]\n"
       "application/x-orlenta-workbench-study=orlenta-workbench.desktop;\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditMimeAppsList(c.before, kType, kEntry, c.associate), c.after) << c.what;
  }
}

// Returns xdg-mime's answer for the study type, which is empty when no default applies. A failed
// query is flagged without stopping the test.
std::string DefaultForStudies() {
  const ProcessOutcome query = RunProcess({"xdg-mime", "query", "default", kType}, 30000);
  EXPECT_TRUE(query.succeeded()) << query.error << query.errorOutput;
  return query.output;
}

// xdg-mime against a home of the test's own, with a desktop entry installed there. (The entry
// names no MIME type, so that xdg-mime's own fallback cannot pick it once the default is gone.)
TEST(FileAssociation, XdgMimeMakesAndTakesBackTheDefault) {
  test::TempDir home;
  // Every XDG path points into the temporary home, so neither the user's own associations nor
  // system-wide ones can reach the query.
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
  setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
  setenv("XDG_DATA_DIRS", home.File("system").c_str(), 1);
  // With no desktop session named, xdg-mime cannot take a desktop-specific path, so the result
  // does not depend on the machine's session.
  for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                              "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"}) {
    unsetenv(desktop);
  }
  std::filesystem::create_directories(home.File("data/applications"));
  test::WriteWholeFile(home.File("data/applications/orlenta-workbench.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Orlenta Workbench\n"
                       "Exec=/bin/true %f\n");

  EXPECT_EQ(DefaultForStudies(), "");
  std::string error;
  ASSERT_TRUE(SetStudyFileAssociation(true, &error)) << error;
  EXPECT_EQ(DefaultForStudies(), "orlenta-workbench.desktop\n");

  ASSERT_TRUE(SetStudyFileAssociation(false, &error)) << error;
  EXPECT_EQ(DefaultForStudies(), "");
  // Taking back must leave a removal record in the config mimeapps.list, not merely drop the
  // default.
  const std::string list = test::ReadWholeFile(home.File("config/mimeapps.list"));
  EXPECT_NE(list.find("[Removed Associations]\n"
                      "application/x-orlenta-workbench-study=orlenta-workbench.desktop;"),
            std::string::npos)
      << list;

  ASSERT_TRUE(SetStudyFileAssociation(true, &error)) << error;
  EXPECT_EQ(DefaultForStudies(), "orlenta-workbench.desktop\n");
  // The entry followed by a semicolon is the form list entries take, so finding none shows that
  // re-associating cleared the removal record.
  EXPECT_EQ(test::ReadWholeFile(home.File("config/mimeapps.list")).find("orlenta-workbench.desktop;"),
            std::string::npos);
}

}  // namespace
}  // namespace owb
