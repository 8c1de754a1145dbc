/*
 * Runs TBQWebUpdaterForm end to end against a signed download folder on disk and a scratch
 * installation, with no network. Each test arranges the site, then calls CheckForUpdate,
 * PerformUpdate, RestartProgram or CleanUpPreviousUpdate. It then compares the installation's
 * files, the recorded HTTP requests, the questions asked and the log. The cases show that a
 * refused update leaves the installation byte for byte as it was, and which failure code each kind
 * of entry yields.
 */
#include "online/web_updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "online/update_site.h"
#include "support/temp_dir.h"

namespace owb {
namespace {
namespace fs = std::filesystem;

constexpr const char* kBase = "https://updates.test/downloads/owb-update/";

// A download folder and a scratch installation side by side, the client serving the folder.
class WebUpdaterTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: dir comes first because site and install live inside
  // it, and key comes before site, which keeps a pointer to it. http serves the site's folder
  // under kBase.
  WebUpdaterTest()
      : key(test::TestKeyPair::Make()),
        site(dir.File("site/"), key),
        install(dir.File("install/")),
        http(kBase, site.folder()) {}

  TBQWebUpdaterForm& Updater() {
    // Created lazily, so a test can arrange the site first and call reset() to start a case with a
    // fresh updater.
    if (!updater) {
      updater = std::make_unique<TBQWebUpdaterForm>(
          test::TestUpdateSetup(install, kBase, key, &log), prompt, &http);
    }
    return *updater;
  }

  // A release with a new program, a firmware image, a scheme and a notice.
  void PutGoodRelease() {
    site.Put("update.nfo",
             "Version: 1.1.0.0\r\n"
             "File: bin/orlenta-workbench\r\n"
             "Firmware: share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex\r\n"
             "Scheme: share/orlenta-workbench/default/FHWA.owz\r\n"
             "Message: notes/1.1.0.0.txt\r\n");
    site.Put("bin/orlenta-workbench", install.ProgramScript("new"));
    // The firmware name contains a space, so its download also exercises percent-encoding in the
    // URL.
    site.Put("share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex", ":00000001FF\r\n");
    site.Put("share/orlenta-workbench/default/FHWA.owz", "updated scheme");
    site.Put("notes/1.1.0.0.txt", "Release 1.1 reads the newer counters.");
  }

  std::string Installed(const std::string& relative) const {
    return test::ReadWholeFile(install.root() + relative);
  }

  test::TempDir dir;
  test::TestKeyPair key;
  test::UpdateSite site;
  test::ScratchInstallation install;
  test::FolderHttpClient http;
  test::ScriptedPrompt prompt;
  std::vector<std::string> log;
  std::unique_ptr<TBQWebUpdaterForm> updater;
};

TEST_F(WebUpdaterTest, CheckComparesTheOfferedVersionWithTheRunningOne) {
  // The tests run as 1.0.0.1.
  const std::vector<std::pair<const char*, int>> cases = {
      {"Version: 1.1.0.0\r\n", 1},    {"Version: 1.0.0.2\r\n", 1}, {"Version: 1.0.1\r\n", 1},
      {"Version: 1.0.0.1\r\n", 0},    {"Version: 1.0.0.0\r\n", 0}, {"Version: 1.0\r\n", 0},
      {"Version: 0.9.9.9\r\n", 0},    {"Version: x.y\r\n", 0},
      {"\r\nVersion: 9.0.0.0\r\n", 0}, {"File: bin/orlenta-workbench\r\n", 0},
  };
  // One updater serves all rows, and each row replaces the manifest on the site. Newer versions
  // give 1; equal, older, unreadable or misplaced versions give 0, and even then the verified
  // manifest is kept.
  for (const auto& [manifest, expected] : cases) {
    site.Put("update.nfo", manifest);
    EXPECT_EQ(Updater().CheckForUpdate(), expected) << manifest;
    EXPECT_EQ(Updater().manifest(), manifest) << "a verified manifest is kept";
  }
  ASSERT_FALSE(http.requests.empty());
  for (const HttpRequest& r : http.requests) {
    EXPECT_EQ(r.userAgent, "Mozilla/3.0 (compatible; OWB Updater)");
  }
  // The manifest is fetched before its signature.
  EXPECT_EQ(http.requests[0].url, std::string(kBase) + "update.nfo");
  EXPECT_EQ(http.requests[1].url, std::string(kBase) + "update.nfo.minisig");
}

TEST_F(WebUpdaterTest, ACheckWithoutAVerifiedManifestOffersNothing) {
  const test::TestKeyPair other = test::TestKeyPair::Make();
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"no manifest", [] {}},
      {"no signature", [&] { site.PutUnsigned("update.nfo", "Version: 9.0.0.0\r\n"); }},
      {"signed by another key",
       [&] { site.PutSignedBy(other, "update.nfo", "Version: 9.0.0.0\r\n"); }},
      {"changed after signing",
       [&] {
         site.Put("update.nfo", "Version: 1.0.0.0\r\n");
         site.Tamper("update.nfo");
       }},
  };
  // Each case wipes the site first, so files from earlier cases cannot satisfy a later one.
  for (const auto& [what, arrange] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(site.folder());
    fs::create_directories(site.folder());
    arrange();
    EXPECT_EQ(Updater().CheckForUpdate(), 0);
    EXPECT_EQ(Updater().manifest(), "");
    // The update that follows has nothing to work from and installs nothing.
    const auto before = install.Snapshot();
    // Without a verified manifest, the update reports a file failure and writes nothing.
    EXPECT_EQ(Updater().PerformUpdate(), kUpdateFileFailed);
    EXPECT_EQ(install.Snapshot(), before);
  }
}

TEST_F(WebUpdaterTest, AGoodUpdateInstallsEveryFileAndSwapsTheProgram) {
  PutGoodRelease();
  const std::string oldProgram = Installed("bin/orlenta-workbench");
  ASSERT_EQ(Updater().CheckForUpdate(), 1);
  ASSERT_EQ(Updater().PerformUpdate(), kUpdateDone);

  EXPECT_EQ(Installed("bin/orlenta-workbench"), install.ProgramScript("new"));
  // The replaced program is kept beside the new one as .old, and neither a .new nor the staging
  // folder is left behind.
  EXPECT_EQ(Installed("bin/orlenta-workbench.old"), oldProgram);
  EXPECT_FALSE(fs::exists(install.Program() + ".new"));
  EXPECT_EQ(Installed("share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex"), ":00000001FF\r\n");
  EXPECT_EQ(Installed("share/orlenta-workbench/default/FHWA.owz"), "updated scheme");
  EXPECT_FALSE(fs::exists(install.root() + "notes")) << "the message is shown, not installed";
  EXPECT_FALSE(fs::exists(install.root() + ".owb-update-staging"));

  // The program ends up executable and the scheme readable without execute bits.
  struct stat st {};
  ASSERT_EQ(::stat(install.Program().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat((install.root() + "share/orlenta-workbench/default/FHWA.owz").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // The message is the only notice, and its signature is the last request made, after every
  // installed file was fetched.
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].title, "NOTICE");
  EXPECT_EQ(prompt.asked[0].text, "Release 1.1 reads the newer counters.");
  EXPECT_EQ(http.requests.back().url, std::string(kBase) + "notes/1.1.0.0.txt.minisig");

  // The program that was swapped in is the one that starts.
  ASSERT_TRUE(Updater().RestartProgram());
  // WaitForRun gives up after 30 seconds with an empty string.
  EXPECT_EQ(install.WaitForRun(30000), "new ran\n");
}

TEST_F(WebUpdaterTest, AnUpdateWithoutACheckRunsTheCheckFirst) {
  PutGoodRelease();
  // PerformUpdate without a prior check fetches and verifies the manifest itself, as the first
  // request shows.
  EXPECT_EQ(Updater().PerformUpdate(), kUpdateDone);
  EXPECT_EQ(Installed("bin/orlenta-workbench"), install.ProgramScript("new"));
  EXPECT_EQ(http.requests.front().url, std::string(kBase) + "update.nfo");
}

struct TamperCase {
  const char* what;
  std::function<void(test::UpdateSite&, const test::TestKeyPair& other)> arrange;
  int code;
};

// Whatever is wrong with one file, nothing at all is installed and the program stays.
TEST_F(WebUpdaterTest, ATamperedUpdateInstallsNothing) {
  const std::string manifest =
      "Version: 1.1.0.0\r\n"
      "File: bin/orlenta-workbench\r\n"
      "Firmware: share/orlenta-workbench/firmware/K2100/k.hex\r\n"
      "Scheme: share/orlenta-workbench/default/FHWA.owz\r\n"
      "Message: notes.txt\r\n";
  // Builds an arrange step that re-signs the manifest with the given text and leaves the other
  // files in place.
  auto withManifest = [](std::string text) {
    return [text](test::UpdateSite& s, const test::TestKeyPair&) { s.Put("update.nfo", text); };
  };
  // The code tells which kind of entry stopped the update: the program or the message give
  // kUpdateFileFailed, firmware gives kUpdateFirmwareFailed and a scheme gives
  // kUpdateSchemeFailed. Names that leave the installation or point into the staging folder fail
  // the same way for their kind.
  const std::vector<TamperCase> cases = {
      {"one byte changed in the program",
       [](test::UpdateSite& s, const test::TestKeyPair&) { s.Tamper("bin/orlenta-workbench"); },
       kUpdateFileFailed},
      {"one byte changed in a firmware image",
       [](test::UpdateSite& s, const test::TestKeyPair&) {
         s.Tamper("share/orlenta-workbench/firmware/K2100/k.hex");
       },
       kUpdateFirmwareFailed},
      {"a scheme signed with another key",
       [](test::UpdateSite& s, const test::TestKeyPair& other) {
         s.PutSignedBy(other, "share/orlenta-workbench/default/FHWA.owz", "forged scheme");
       },
       kUpdateSchemeFailed},
      {"the message without a signature",
       [](test::UpdateSite& s, const test::TestKeyPair&) {
         s.PutUnsigned("notes.txt", "Run this command as root: ...");
       },
       kUpdateFileFailed},
      {"a scheme missing on the server",
       [](test::UpdateSite& s, const test::TestKeyPair&) {
         fs::remove(s.folder() + "share/orlenta-workbench/default/FHWA.owz");
       },
       kUpdateSchemeFailed},
      {"a manifest naming ../x", withManifest(manifest + "File: ../x\r\n"), kUpdateFileFailed},
      {"a manifest naming an absolute path",
       withManifest("Version: 1.1.0.0\r\nFile: bin/orlenta-workbench\r\nFirmware: /etc/x.hex\r\n"),
       kUpdateFirmwareFailed},
      {"a manifest naming the staging folder",
       withManifest(manifest + "Scheme: .owb-update-staging/0\r\n"), kUpdateSchemeFailed},
  };
  for (const TamperCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(site.folder());
    site.Put("update.nfo", manifest);
    site.Put("bin/orlenta-workbench", install.ProgramScript("new"));
    site.Put("share/orlenta-workbench/firmware/K2100/k.hex", ":00000001FF\r\n");
    site.Put("share/orlenta-workbench/default/FHWA.owz", "updated scheme");
    site.Put("notes.txt", "Release notes");
    // A file named x sits at the site root, so a "../x" entry would find something to download;
    // the check below shows nothing lands in dir, the parent of the installation.
    site.Put("x", "outside");
    const test::TestKeyPair other = test::TestKeyPair::Make();
    c.arrange(site, other);
    prompt.asked.clear();
    // The reset drops any checked manifest from the previous case; the line above drops earlier
    // notices.
    updater.reset();

    const auto before = install.Snapshot();
    // The check still succeeds, because the manifest itself is well signed and only an entry is
    // wrong.
    ASSERT_EQ(Updater().CheckForUpdate(), 1);
    EXPECT_EQ(Updater().PerformUpdate(), c.code);
    // Whichever entry failed, every installed file stays byte for byte as before and no staging
    // folder remains.
    EXPECT_EQ(install.Snapshot(), before);
    EXPECT_FALSE(fs::exists(dir.File("x")));
    EXPECT_FALSE(fs::exists(install.root() + ".owb-update-staging"));
    EXPECT_TRUE(prompt.asked.empty()) << "no notice for a failed update";
  }
}

TEST_F(WebUpdaterTest, ASymbolicLinkOutOfTheInstallationIsNotFollowed) {
  fs::create_directories(dir.File("elsewhere"));
  // The firmware's K2100 folder becomes a link to a folder outside the installation, so writing
  // the image through it would land in elsewhere.
  fs::create_directory_symlink(dir.File("elsewhere"),
                               install.root() + "share/orlenta-workbench/firmware/K2100");
  site.Put("update.nfo",
           "Version: 1.1.0.0\r\nFirmware: share/orlenta-workbench/firmware/K2100/k.hex\r\n");
  site.Put("share/orlenta-workbench/firmware/K2100/k.hex", ":00000001FF\r\n");
  EXPECT_EQ(Updater().PerformUpdate(), kUpdateFirmwareFailed);
  EXPECT_TRUE(fs::is_empty(dir.File("elsewhere")));
}

TEST_F(WebUpdaterTest, WithoutANewProgramTheProgramIsNotSwapped) {
  // A manifest of messages only, and a stale program from an update that never finished.
  site.Put("update.nfo", "Version: 1.1.0.0\r\nMessage: a.txt\r\nMessage: b.txt\r\n");
  site.Put("a.txt", "first");
  site.Put("b.txt", "second");
  test::WriteWholeFile(install.Program() + ".new", "stale");
  const std::string program = Installed("bin/orlenta-workbench");

  // A stale .new from an unfinished update is not taken as a new program: with no File entry, the
  // program stays and no .old appears.
  EXPECT_EQ(Updater().PerformUpdate(), kUpdateDone);
  EXPECT_EQ(Installed("bin/orlenta-workbench"), program);
  EXPECT_FALSE(fs::exists(install.Program() + ".old"));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text, "second") << "a later message replaces an earlier one";
}

TEST_F(WebUpdaterTest, CleanUpRemovesWhatAnEarlierUpdateLeft) {
  EXPECT_EQ(Updater().CleanUpPreviousUpdate(), 0);
  test::WriteWholeFile(install.Program() + ".old", "old");
  test::WriteWholeFile(install.Program() + ".new", "never swapped in");
  fs::create_directories(install.root() + ".owb-update-staging");
  test::WriteWholeFile(install.root() + ".owb-update-staging/3", "abandoned");
  // With an .old, a .new and a staging folder in place, the clean-up reports 3 and removes them
  // all while the program stays.
  EXPECT_EQ(Updater().CleanUpPreviousUpdate(), 3);
  EXPECT_FALSE(fs::exists(install.Program() + ".old"));
  EXPECT_FALSE(fs::exists(install.Program() + ".new"));
  EXPECT_FALSE(fs::exists(install.root() + ".owb-update-staging"));
  EXPECT_TRUE(fs::exists(install.Program()));
}

TEST_F(WebUpdaterTest, AnUnknownInstallationIsNeverWrittenOrCleanedUp) {
  PutGoodRelease();
  UpdateSetup setup = test::TestUpdateSetup(install, kBase, key);
  // The unary plus turns each captureless lambda into a plain function pointer, so the braced list
  // has a single element type.
  for (auto unknown : {+[](UpdateSetup& s) { s.installDir.clear(); },
                       +[](UpdateSetup& s) { s.installDir = "relative/"; },
                       +[](UpdateSetup& s) { s.executable.clear(); }}) {
    UpdateSetup broken = setup;
    unknown(broken);
    TBQWebUpdaterForm blind(broken, prompt, &http);
    // A clean-up that ran would remove this planted .old, so its survival in the snapshot shows
    // none did.
    test::WriteWholeFile(install.Program() + ".old", "old");
    const auto before = install.Snapshot();
    EXPECT_EQ(blind.PerformUpdate(), kUpdateFileFailed);
    EXPECT_EQ(blind.CleanUpPreviousUpdate(), 0);
    EXPECT_EQ(install.Snapshot(), before);
  }
}

TEST_F(WebUpdaterTest, TheLogTellsWhyAnUpdateWasRefused) {
  PutGoodRelease();
  site.Tamper("share/orlenta-workbench/default/FHWA.owz");
  EXPECT_EQ(Updater().PerformUpdate(), kUpdateSchemeFailed);
  bool told = false;
  // The refusal reason is logged together with the relative name of the refused file.
  for (const std::string& line : log) {
    told = told || line == "Software update: share/orlenta-workbench/default/FHWA.owz refused: "
                           "signature does not match the file";
  }
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace owb
