/*
 * Drives CheckForUpdates and StartupUpdateCheck against an update site kept in a temporary folder
 * and answered by FolderHttpClient, with a scripted prompt and a scratch installation. A table
 * runs each pairing of trigger, preferences, server state and answer. For each it compares the
 * outcome, the status lines in order, the message box titles asked and whether the restarted
 * program ran. The remaining tests pin the exact prompt texts and buttons, the report of a failed
 * restart, and the startup timer's cleanup and the settings that decide whether it checks.
 */
#include "online/update_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "online/update_site.h"
#include "support/temp_dir.h"

namespace owb {
namespace {
namespace fs = std::filesystem;

// This base is given both to the updater setup and to FolderHttpClient with the site folder, so
// the updater's requests under it are answered from that folder.
constexpr const char* kUpdateBase = "https://updates.test/downloads/owb-update/";

class RecordedStatus : public UpdateStatusLine {
 public:
  // Keeps every status line in order, so a case can check the whole sequence.
  void ShowUpdateStatus(std::string_view text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

enum class Server { UpToDate, NewRelease, BrokenRelease };

struct CommandCase {
  const char* what;
  Server server;
  UpdateCheckOptions options;
  PromptAnswer answer;
  UpdateOutcome outcome;
  std::vector<std::string> statuses;
  std::vector<std::string> titles;  // message boxes, in order
  const char* ran;                  // what the restarted program wrote, or nullptr
};

const std::string kUpToDate = "Orlenta Workbench is up-to-date.";
const std::string kAvailable = "Orlenta Workbench update available.";
const std::string kStarted = "Orlenta Workbench update started...";
const std::string kFailed = "Orlenta Workbench update failed.";
const std::string kRestart = "Orlenta Workbench restart required.";

// Fields in order: the trigger, whether the program runs after /UPDATING, and automatic download;
// a menu check always passes false for the last.
UpdateCheckOptions Menu(bool updating = false) {
  return {UpdateTrigger::Menu, updating, false};
}
UpdateCheckOptions Timer(bool autoDownload, bool updating = false) {
  return {UpdateTrigger::StartupTimer, updating, autoDownload};
}

TEST(UpdateCommand, TellsAsksAndRestartsAsTheTriggerAndPreferencesSay) {
  // Where no question is expected, the answer is set to No, so a restart can only come from
  // skipping the question; for example "menu after /UPDATING" still restarts and lists only
  // "NOTICE".
  const std::vector<CommandCase> cases = {
      {"menu, nothing newer", Server::UpToDate, Menu(), PromptAnswer::Yes, UpdateOutcome::UpToDate,
       {kUpToDate}, {"No updates available"}, nullptr},
      {"timer, nothing newer: no message box", Server::UpToDate, Timer(true), PromptAnswer::Yes,
       UpdateOutcome::UpToDate, {kUpToDate}, {}, nullptr},
      {"menu, newer, the user says no", Server::NewRelease, Menu(), PromptAnswer::No,
       UpdateOutcome::Declined, {kAvailable}, {"New version available"}, nullptr},
      {"menu, newer, the user says yes", Server::NewRelease, Menu(), PromptAnswer::Yes,
       UpdateOutcome::Restarted, {kAvailable, kStarted, kRestart},
       {"New version available", "NOTICE"}, "new ran\n"},
      {"menu after /UPDATING: no question", Server::NewRelease, Menu(true), PromptAnswer::No,
       UpdateOutcome::Restarted, {kAvailable, kStarted, kRestart}, {"NOTICE"}, "new ran\n"},
      {"timer without automatic download: only told", Server::NewRelease, Timer(false),
       PromptAnswer::Yes, UpdateOutcome::Available, {kAvailable}, {}, nullptr},
      {"timer with automatic download: no question", Server::NewRelease, Timer(true),
       PromptAnswer::No, UpdateOutcome::Restarted, {kAvailable, kStarted, kRestart}, {"NOTICE"},
       "new ran\n"},
      {"timer after /UPDATING downloads too", Server::NewRelease, Timer(false, true),
       PromptAnswer::No, UpdateOutcome::Restarted, {kAvailable, kStarted, kRestart}, {"NOTICE"},
       "new ran\n"},
      {"a tampered release fails and nothing restarts", Server::BrokenRelease, Menu(),
       PromptAnswer::Yes, UpdateOutcome::Failed, {kAvailable, kStarted, kFailed},
       {"New version available"}, nullptr},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const test::TestKeyPair key = test::TestKeyPair::Make();
    test::UpdateSite site(dir.File("site/"), key);
    test::ScratchInstallation install(dir.File("install/"));
    site.Put("update.nfo", c.server == Server::UpToDate
                               ? "Version: 1.0.0.1\r\n"
                               : "Version: 1.1.0.0\r\nFile: bin/orlenta-workbench\r\n"
                                 "Message: notes.txt\r\n");
    site.Put("bin/orlenta-workbench", install.ProgramScript("new"));
    site.Put("notes.txt", "What is new");
    // Tampering after Put breaks the program file's signature, so the run must fail before
    // anything is replaced.
    if (c.server == Server::BrokenRelease) site.Tamper("bin/orlenta-workbench");
    // Compared afterwards in each case where nothing should be installed or started.
    const auto before = install.Snapshot();

    test::FolderHttpClient http(kUpdateBase, site.folder());
    test::ScriptedPrompt prompt(c.answer);
    // Each case builds its own site, installation, prompt and updater, so nothing carries over
    // between cases.
    TBQWebUpdaterForm updater(test::TestUpdateSetup(install, kUpdateBase, key), prompt, &http);
    RecordedStatus status;
    EXPECT_EQ(CheckForUpdates(updater, status, prompt, c.options), c.outcome);
    EXPECT_EQ(status.shown, c.statuses);
    std::vector<std::string> titles;
    for (const auto& asked : prompt.asked) titles.push_back(asked.title);
    EXPECT_EQ(titles, c.titles);
    if (c.ran) {
      // Waits up to 30000 ms for the restarted program's output.
      EXPECT_EQ(install.WaitForRun(30000), c.ran);
    } else {
      EXPECT_EQ(install.Snapshot(), before) << "nothing installed, nothing started";
    }
  }
}

TEST(UpdateCommand, TheTextsAreTheProgramsOwn) {
  test::TempDir dir;
  const test::TestKeyPair key = test::TestKeyPair::Make();
  test::UpdateSite site(dir.File("site/"), key);
  test::ScratchInstallation install(dir.File("install/"));
  test::FolderHttpClient http(kUpdateBase, site.folder());
  test::ScriptedPrompt prompt(PromptAnswer::No);
  TBQWebUpdaterForm updater(test::TestUpdateSetup(install, kUpdateBase, key), prompt, &http);
  RecordedStatus status;

  site.Put("update.nfo", "Version: 1.0.0.1\r\n");
  CheckForUpdates(updater, status, prompt, Menu());
  site.Put("update.nfo", "Version: 2.0.0.0\r\n");
  CheckForUpdates(updater, status, prompt, Menu());
  ASSERT_EQ(prompt.asked.size(), 2u);
  EXPECT_EQ(prompt.asked[0].text,
            "Your version of Orlenta Workbench is up-to-date.  No updates are available.");
  EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(prompt.asked[1].text,
            "A new version of Orlenta Workbench is available, would you like to perform the "
            "update now?");
  EXPECT_EQ(prompt.asked[1].buttons, PromptButtons::YesNo);
}

TEST(UpdateCommand, AProgramThatCannotStartIsReported) {
  test::TempDir dir;
  const test::TestKeyPair key = test::TestKeyPair::Make();
  test::UpdateSite site(dir.File("site/"), key);
  test::ScratchInstallation install(dir.File("install/"));
  site.Put("update.nfo", "Version: 1.1.0.0\r\nMessage: notes.txt\r\n");
  site.Put("notes.txt", "What is new");
  test::FolderHttpClient http(kUpdateBase, site.folder());
  test::ScriptedPrompt prompt;
  UpdateSetup setup = test::TestUpdateSetup(install, kUpdateBase, key);
  // The manifest has no File line, and the executable points at a path that does not exist, so the
  // restart itself fails.
  setup.executable = "bin/not-there";
  TBQWebUpdaterForm updater(setup, prompt, &http);
  RecordedStatus status;

  EXPECT_EQ(CheckForUpdates(updater, status, prompt, Menu()), UpdateOutcome::RestartFailed);
  // Three prompts are asked, and the last of them reports the failed restart.
  ASSERT_EQ(prompt.asked.size(), 3u);
  EXPECT_EQ(prompt.asked[2].title, "Failed to restart!");
  EXPECT_EQ(prompt.asked[2].text,
            "Failed to restart Orlenta Workbench, please restart Orlenta Workbench to run the "
            "updated version.");
}

TEST(UpdateCommand, TheStartupTimerCleansUpThenChecksOnlyWhenAsked) {
  test::TempDir dir;
  const test::TestKeyPair key = test::TestKeyPair::Make();
  test::UpdateSite site(dir.File("site/"), key);
  test::ScratchInstallation install(dir.File("install/"));
  site.Put("update.nfo", "Version: 1.0.0.1\r\n");
  test::FolderHttpClient http(kUpdateBase, site.folder());
  test::ScriptedPrompt prompt;
  TBQWebUpdaterForm updater(test::TestUpdateSetup(install, kUpdateBase, key), prompt, &http);

  RecordedStatus quiet;
  // A leftover ".old" beside the program is what the startup cleanup removes.
  test::WriteWholeFile(install.Program() + ".old", "replaced program");
  // With the first and third fields false no check runs: the result is nullopt, only the cleanup
  // status is shown and no request is made.
  EXPECT_EQ(StartupUpdateCheck(updater, quiet, prompt, {false, true, false}), std::nullopt);
  EXPECT_EQ(quiet.shown, std::vector<std::string>{"Orlenta Workbench cleanup complete."});
  EXPECT_FALSE(fs::exists(install.Program() + ".old"));
  EXPECT_TRUE(http.requests.empty()) << "no check without the preference";

  RecordedStatus checked;
  EXPECT_EQ(StartupUpdateCheck(updater, checked, prompt, {true, false, false}),
            UpdateOutcome::UpToDate);
  EXPECT_EQ(checked.shown, std::vector<std::string>{kUpToDate});
  RecordedStatus updating;
  // Setting only the third field also leads to a check.
  EXPECT_EQ(StartupUpdateCheck(updater, updating, prompt, {false, false, true}),
            UpdateOutcome::UpToDate);
  // Neither timer check that found nothing newer asked anything, unlike the menu check.
  EXPECT_TRUE(prompt.asked.empty());
}

}  // namespace
}  // namespace owb
