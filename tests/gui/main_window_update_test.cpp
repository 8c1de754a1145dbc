// The window's side of the program's own update: "&Check For Updates" in the "&Online" menu and
// the start-up timer, their questions through the window's dialogs and their status texts in
// the third panel of the status bar, the fetching done off the window's thread, and a new
// program that has been started ending this one with exit code 0 — against a download folder
// served without a network, and once over HTTPS from a server on the loopback address.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "gui/gui_entry.h"
#include "gui_fixture.h"
#include "online/loopback_https.h"
#include "online/update_site.h"

namespace owb::test {
namespace {

constexpr char kBase[] = "https://updates.test/downloads/owb-update/";

// A newer release: a new program and a notice to show after the update.
void PutNewRelease(UpdateSite& site, const ScratchInstallation& install) {
  site.Put("update.nfo", "Version: 1.1.0.0\r\nFile: bin/orlenta-workbench\r\nMessage: notes.txt\r\n");
  site.Put("bin/orlenta-workbench", install.ProgramScript("new"));
  site.Put("notes.txt", "Release 1.1");
}

// Passes requests on, notes the threads they come from, and can hold them until the window
// lets them go.
class WatchedClient : public HttpClient {
 public:
  WatchedClient(HttpClient& inner, QThread* windowThread) : inner_(inner), windowThread_(windowThread) {}
  HttpResult Get(const HttpRequest& request, std::string& body) override {
    Note();
    return inner_.Get(request, body);
  }
  HttpResult GetToFile(const HttpRequest& request, const std::string& path) override {
    Note();
    return inner_.GetToFile(request, path);
  }

  std::atomic<int> requests{0};
  std::atomic<int> onWindowThread{0};
  std::atomic<bool> hold{false};
  std::atomic<bool> released{false};
  std::atomic<bool> heldTooLong{false};

 private:
  void Note() {
    ++requests;
    if (QThread::currentThread() == windowThread_) ++onWindowThread;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (hold && !released) {
      if (std::chrono::steady_clock::now() > deadline) {
        heldTooLong = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  HttpClient& inner_;
  QThread* windowThread_;
};

class UpdateWindowTest : public MainWindowTest {
 protected:
  // The window over a scratch installation whose updates come from client.
  void OpenUpdatingWindow(const ScratchInstallation& install, const std::string& base, HttpClient& client) {
    OpenWindow();
    window->UseUpdateSetup(TestUpdateSetup(install, base, key), &client);
    window->endProgram = [this](int code) { exitCodes.push_back(code); };
  }
  QString UpdateStatus() const { return Text("StatusUpdate"); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const ScriptedDialogs::Asked& a : dialogs.asked) titles.push_back(a.title);
    return titles;
  }
  // Starts the start-up timer and waits until its routine has run.
  void RunStartupTimer() {
    auto* timer = window->findChild<QTimer*>(QStringLiteral("TimerUpdateCheck"));
    ASSERT_NE(timer, nullptr);
    window->StartUpdateCheckTimer();
    ASSERT_TRUE(timer->isActive());
    ASSERT_TRUE(WaitFor([&] { return !timer->isActive() && (!window->isVisible() || !window->busy()); }));
  }

  TestKeyPair key = TestKeyPair::Make();
  std::vector<int> exitCodes;
};

TEST_F(UpdateWindowTest, TheMenuCommandFetchesOffTheWindowThreadAndTellsInTheThirdStatusPanel) {
  UpdateSite site(home.File("site/"), key);
  site.Put("update.nfo", "Version: 1.0.0.1\r\n");
  ScratchInstallation install(home.File("install/"));
  FolderHttpClient folder(kBase, site.folder());
  StartApp();
  WatchedClient client(folder, QThread::currentThread());
  OpenUpdatingWindow(install, kBase, client);

  QMenu* online = nullptr;
  for (QAction* a : window->menuBar()->actions()) {
    if (a->text() == "&Online") online = a->menu();
  }
  ASSERT_NE(online, nullptr);
  auto* check = Find<QAction>("MenuCheckForUpdates");
  EXPECT_TRUE(online->actions().contains(check));
  EXPECT_EQ(check->text(), "&Check For Updates");

  // The request waits until the window has handled an event of its own: a window that did the
  // fetching itself would never get there.
  client.hold = true;
  bool busyMeanwhile = false;
  bool checkOfferedMeanwhile = true;
  QTimer::singleShot(50, window.get(), [&] {
    busyMeanwhile = window->busy();
    checkOfferedMeanwhile = check->isEnabled();
    client.released = true;
  });
  check->trigger();
  EXPECT_TRUE(client.released);
  EXPECT_FALSE(client.heldTooLong);
  EXPECT_GE(client.requests, 1);
  EXPECT_EQ(client.onWindowThread, 0);
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_FALSE(checkOfferedMeanwhile);

  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "No updates available");
  EXPECT_EQ(dialogs.asked[0].text, "Your version of Orlenta Workbench is up-to-date.  No updates are available.");
  EXPECT_EQ(UpdateStatus(), "Orlenta Workbench is up-to-date.");
  EXPECT_TRUE(check->isEnabled());
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_TRUE(window->isVisible());
  CloseWindow();  // before the client it fetches with goes
}

TEST_F(UpdateWindowTest, TheMenuAndTheStartupTimerFollowTheAnswerThePreferencesAndUpdating) {
  enum class Via { Menu, Timer };
  struct Case {
    const char* what;
    Via trigger;
    bool updating;
    bool autoUpdate;
    bool autoDownload;
    PromptAnswer answer;  // to "New version available"
    const char* status;   // in the third panel at the end
    std::vector<std::string> titles;
    bool restarted;
  };
  const Case cases[] = {
      {"menu, the user says no", Via::Menu, false, false, false, PromptAnswer::No,
       "Orlenta Workbench update available.", {"New version available"}, false},
      {"menu, the user says yes", Via::Menu, false, false, false, PromptAnswer::Yes,
       "Orlenta Workbench restart required.", {"New version available", "NOTICE"}, true},
      {"menu after /UPDATING asks nothing", Via::Menu, true, false, false, PromptAnswer::No,
       "Orlenta Workbench restart required.", {"NOTICE"}, true},
      {"timer without the preference checks nothing", Via::Timer, false, false, true, PromptAnswer::Yes, "", {},
       false},
      {"timer with the check only tells", Via::Timer, false, true, false, PromptAnswer::Yes,
       "Orlenta Workbench update available.", {}, false},
      {"timer with automatic download installs", Via::Timer, false, true, true, PromptAnswer::No,
       "Orlenta Workbench restart required.", {"NOTICE"}, true},
      {"timer after /UPDATING installs whatever the preference", Via::Timer, true, false, false,
       PromptAnswer::No, "Orlenta Workbench restart required.", {"NOTICE"}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string place = home.File("case" + std::to_string(++n) + "/");
    UpdateSite site(place + "site/", key);
    ScratchInstallation install(place + "install/");
    PutNewRelease(site, install);
    FolderHttpClient client(kBase, site.folder());
    StartApp();
    app->preferences.autoUpdate = c.autoUpdate ? 1 : 0;
    app->preferences.autoDownloadUpdate = c.autoDownload ? 1 : 0;
    dialogs.asked.clear();
    dialogs.answers = {c.answer};
    exitCodes.clear();
    OpenUpdatingWindow(install, kBase, client);
    window->SetUpdatingGiven(c.updating);

    if (c.trigger == Via::Menu) {
      Trigger("MenuCheckForUpdates");
    } else {
      RunStartupTimer();
    }
    EXPECT_EQ(UpdateStatus(), c.status);
    EXPECT_EQ(Titles(), c.titles);
    if (c.trigger == Via::Timer && !c.autoUpdate && !c.updating) {
      EXPECT_TRUE(client.requests.empty());
    }
    if (c.restarted) {
      EXPECT_EQ(install.WaitForRun(kLongWaitMs), "new ran\n");
      EXPECT_EQ(exitCodes, std::vector<int>{0});
      EXPECT_FALSE(window->isVisible());
    } else {
      EXPECT_TRUE(exitCodes.empty());
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(ReadWholeFile(install.Program()), install.ProgramScript("old"));
    }
    TearDown();
  }
}

TEST_F(UpdateWindowTest, AnUpdateOverHttpsInstallsRestartsAndEndsTheProgram) {
  LoopbackHttpsServer server;
  ASSERT_EQ(server.Start(home.File("server")), "");
  const std::string base = server.Url("/downloads/owb-update/");
  UpdateSite site(server.Root() + "downloads/owb-update/", key);
  ScratchInstallation install(home.File("install/"));
  PutNewRelease(site, install);
  CurlHttpClient client = server.TrustingClient();
  StartApp();
  OpenUpdatingWindow(install, base, client);
  dialogs.answers = {PromptAnswer::Yes};

  Trigger("MenuCheckForUpdates");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"New version available", "NOTICE"}));
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].text,
            "A new version of Orlenta Workbench is available, would you like to perform the update now?");
  EXPECT_EQ(dialogs.asked[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(dialogs.asked[1].text, "Release 1.1");
  EXPECT_EQ(UpdateStatus(), "Orlenta Workbench restart required.");
  EXPECT_EQ(install.WaitForRun(kLongWaitMs), "new ran\n");
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(server.RequestLog().find("/downloads/owb-update/update.nfo\tMozilla/3.0 (compatible; OWB Updater)"),
            std::string::npos);
  CloseWindow();
  EXPECT_TRUE(server.Stop());
}

TEST_F(UpdateWindowTest, AfterAnUpdateTheProgramsStartupCheckInstallsTheNextAndEndsWithZero) {
  // Started as the updater starts the new program: /UPDATING, and no study in the words.
  UpdateSite site(home.File("site/"), key);
  ScratchInstallation install(home.File("install/"));
  site.Put("update.nfo", "Version: 1.1.0.0\r\nFile: bin/orlenta-workbench\r\n");
  site.Put("bin/orlenta-workbench", install.ProgramScript("new"));
  FolderHttpClient client(kBase, site.folder());
  StartApp();
  ASSERT_EQ(app->preferences.autoUpdate, 0);

  // The window's updater is pointed at the test's installation before its start-up timer fires;
  // a message box (a study it tried to open, a question) is noted and closed.
  bool pointed = false;
  std::vector<QString> boxes;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = dynamic_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
        boxes.push_back(box->text());
        box->done(QMessageBox::No);
      }
      auto* form = dynamic_cast<TMainForm*>(w);
      if (form != nullptr && !pointed) {
        form->UseUpdateSetup(TestUpdateSetup(install, kBase, key), &client);
        pointed = true;
      }
    }
  });
  poll.start(10);
  QTimer::singleShot(kLongWaitMs, [] { QApplication::closeAllWindows(); });
  WindowStart start;
  start.updatingGiven = true;
  const int code = RunMainWindow(*app, QStringList{QStringLiteral("/UPDATING")}, start);
  poll.stop();

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(pointed);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(install.WaitForRun(kLongWaitMs), "new ran\n");
}

}  // namespace
}  // namespace owb::test
