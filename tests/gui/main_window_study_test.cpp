// The window's study workflow: opening a file (by path, dialog, recent entry, drop and the
// program's arguments) with decoding off the window's thread, the readers' messages, the
// unsaved-changes question, saving in both formats, the recent files and panel positions kept
// in the registry, the log panel and the panel commands.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include "gui/gui_entry.h"
#include "gui/panels.h"
#include "gui_fixture.h"
#include "platform/file_io.h"
#include "study/study_file.h"

namespace owb::test {
namespace {

// Each test starts with the application running and the window open, so the tests only add files,
// dialog answers and actions. `dialogs` is the fixture's recorder of questions and file dialogs,
// and `home` is the test's own folder.
class StudyWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    StartApp();
    OpenWindow();
  }
  // The bundled sample study, copied into the test's folder.
  std::string Sample(const std::string& name = "sample.owb") {
    // `overwrite_existing` lets a test copy the sample under a name that already exists. The copy
    // is fresh each time, so edits to it never leak into another call.
    const std::string path = home.File(name);
    std::filesystem::copy_file(OWB_SAMPLE_STUDY, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // The bytes read are returned whatever ReadFileBytes reports. A caller that needs the data
    // checks the size itself, as the `ASSERT_GT(..., 30u)` checks below do.
    ReadFileBytes(path, bytes, 1u << 30);
    return bytes;
  }
};

TEST_F(StudyWindowTest, OpeningAStudyProcessesItWhileTheWindowKeepsWorking) {
  const std::string path = Sample();
  // A timer of the window's thread keeps firing while the week of hits is decoded.
  int ticksWhileBusy = 0;
  QTimer ticker;
  // The tick only counts while the window says it is busy. A positive count means the window's
  // event loop kept running during the call.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (window->busy()) ++ticksWhileBusy;
  });
  ticker.start(5);
  // OpenStudyFile returns only after decoding has finished, since `busy()` is false right after
  // it. The ticks counted meanwhile show that it handles the window's events while it waits.
  window->OpenStudyFile(path);
  ticker.stop();
  EXPECT_GT(ticksWhileBusy, 0);
  EXPECT_FALSE(window->busy());

  const DeviceData& study = app->fileStudy;
  EXPECT_EQ(app->currentStudy, &app->fileStudy);
  // The bundled sample gives 8 chunks and more than 40000 vehicles. A different sample file would
  // change these numbers.
  EXPECT_EQ(study.derived.chunks.size(), 8u);
  EXPECT_GT(study.totals[totals_slot::kVehicles], 40000);
  EXPECT_TRUE(Panel("DataOverviewPanel")->isVisible());
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - sample.owb");
  // The label shows the same vehicle total that the study holds, read back as an integer.
  EXPECT_EQ(Text("LabelTotalVehicles").toInt(), study.totals[totals_slot::kVehicles]);
  EXPECT_EQ(Text("LabelLocation"), "Sample Road at Mill Creek bridge");
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(dialogs.asked.empty());
  // A successful open puts the path at the front of the recent files. It also makes the file's
  // folder the data folder, which `dataFolder()` returns without the trailing slash that
  // `home.path()` has.
  EXPECT_EQ(window->recentFiles().paths().front(), path);
  EXPECT_EQ(window->dataFolder() + "/", home.path());
  EXPECT_TRUE(Find<QAction>("MenuSave")->isEnabled());
}

TEST_F(StudyWindowTest, TheOpenDialogStartsInTheDataFolderAndMayBeCancelled) {
  const std::string dataFolder = window->dataFolder();
  // With no path queued in `dialogs.paths`, the fake open dialog acts as cancelled. Only its
  // title, filter and start folder are recorded.
  Trigger("MenuOpen");  // no answer: cancelled
  ASSERT_EQ(dialogs.dialogTitles.size(), 1u);
  EXPECT_EQ(dialogs.dialogTitles[0], "Select data file to open");
  // The filter is a list of description and pattern pairs separated by "|". Within a pattern,
  // extensions are separated by ";".
  EXPECT_EQ(dialogs.dialogFilters[0],
            "All Traffic Files (*.owb,*.oxd)|*.owb;*.oxd|Orlenta Workbench Data File (*.owb)|*.owb|Orlenta Data File "
            "(*.oxd)|*.oxd");
  EXPECT_EQ(dialogs.dialogFolders[0], dataFolder);
  EXPECT_FALSE(Panel("DataOverviewPanel")->isVisible());

  // The queued path answers the next file dialog, so the button takes the same route as the menu
  // entry but with a file chosen.
  dialogs.paths = {Sample()};
  Click("ButtonOpenFile");
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - sample.owb");
}

TEST_F(StudyWindowTest, FilesThatCannotBeReadShowTheirMessage) {
  // A data file of a newer program: its version above 4.
  std::vector<std::uint8_t> newer = Bytes(OWB_SAMPLE_STUDY);
  // Byte 21 has to exist before it is overwritten. Here it holds the file version, which is raised
  // to 5 to make a newer file.
  ASSERT_GT(newer.size(), 30u);
  newer[21] = 5;
  WriteFileAtomically(home.File("newer.owb"), newer);
  // Three bytes in a .txt file fail the same way as a missing file, with the generic read error.
  WriteFileAtomically(home.File("notes.txt"), std::vector<std::uint8_t>{1, 2, 3});

  struct Case {
    std::string path;
    std::string title;
    std::string text;
  };
  const Case cases[] = {
      {home.File("missing.owb"), "Error: Could not open data file!",
       "Error!  Could not read data file:\n" + home.File("missing.owb")},
      {home.File("notes.txt"), "Error: Could not open data file!",
       "Error!  Could not read data file:\n" + home.File("notes.txt")},
      {home.File("newer.owb"), "New format!  Upgrade required!",
       "This data file is a new format that this version of software does not support!\r\n\r\nPlease upgrade your "
       "copy of Orlenta Workbench."},
  };
  // The questions are cleared for each case so that every case shows exactly one message. Recent
  // files stay empty across all three, because none of them opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    dialogs.asked.clear();
    window->OpenStudyFile(c.path);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, c.title);
    EXPECT_EQ(dialogs.asked[0].text, c.text);
    EXPECT_FALSE(Panel("DataOverviewPanel")->isVisible());
    EXPECT_TRUE(window->recentFiles().paths().empty());
    EXPECT_FALSE(window->busy());
  }
}

TEST_F(StudyWindowTest, AForeignFileIsAnnouncedAndHasNoData) {
  // The .ec0 extension takes the foreign import route. It warns first and then finds no data in
  // three bytes, yet the overview panel still takes the file's name.
  WriteFileAtomically(home.File("site.ec0"), std::vector<std::uint8_t>{1, 2, 3});
  window->OpenStudyFile(home.File("site.ec0"));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Importing of MetroCount files is experimental!");
  EXPECT_EQ(Status(), "No data to process!");
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - site.ec0");
}

TEST_F(StudyWindowTest, UnsavedChangesAreOfferedForSavingFirst) {
  const std::string path = Sample();
  window->OpenStudyFile(path);
  // A nonzero `modified` marks the open study as changed, which makes the next open ask first.
  app->fileStudy.modified = 1;

  // No: the next file opens without saving.
  dialogs.answers = {PromptAnswer::No};
  window->OpenStudyFile(Sample("second.owb"));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Unsaved data, save first?");
  EXPECT_EQ(dialogs.asked[0].text,
            "You have not saved your data since changes were made.\r\n\r\nWould you like to save first?");
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - second.owb");

  // Yes: saved first; a cancelled save dialog asks again.
  app->fileStudy.modified = 1;
  dialogs.asked.clear();
  // The first Yes starts a save whose dialog is cancelled by the empty path, so the question comes
  // again. The second Yes saves to saved.owb, and only then does the requested file open. That
  // makes two questions.
  dialogs.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
  dialogs.paths = {"", home.File("saved.owb")};
  window->OpenStudyFile(path);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_TRUE(FileExists(home.File("saved.owb")));
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - sample.owb");
}

TEST_F(StudyWindowTest, SaveWritesTheStudyAndAsksBeforeOverwriting) {
  window->OpenStudyFile(Sample());
  // The save dialog returns a name without an extension, and the save adds ".owb", as the check on
  // `target + ".owb"` shows.
  const std::string target = home.File("copy");  // the dialog's name without an extension
  dialogs.paths = {target};
  Trigger("MenuSave");
  EXPECT_EQ(dialogs.dialogTitles.back(), "Save Data As...");
  EXPECT_EQ(dialogs.dialogFilters.back(), "Orlenta Workbench Data File (*.owb)|*.owb");
  ASSERT_TRUE(FileExists(target + ".owb"));
  DeviceData back;
  ClassificationSchemeList none;
  // The saved file is loaded back with an empty scheme list and must hold the same raw memory.
  // Saving also clears the modified mark.
  ASSERT_EQ(LoadStudy(back, target + ".owb", none), kStudyFileOk);
  EXPECT_EQ(back.rawMemory, app->fileStudy.rawMemory);
  EXPECT_EQ(app->fileStudy.modified, 0);

  // An existing file: No keeps it as it is.
  WriteFileAtomically(target + ".owb", std::vector<std::uint8_t>{9, 9, 9});
  dialogs.paths = {target + ".owb"};
  dialogs.answers = {PromptAnswer::No};
  Click("ButtonSaveData");
  EXPECT_EQ(dialogs.asked.back().title, "Overwrite file?");
  EXPECT_EQ(dialogs.asked.back().text, "A file already exists with that name!  Would you like to overwrite it?");
  EXPECT_EQ(Bytes(target + ".owb"), (std::vector<std::uint8_t>{9, 9, 9}));
  dialogs.paths = {target + ".owb"};
  dialogs.answers = {PromptAnswer::Yes};
  Click("ButtonSaveData");
  EXPECT_GT(Bytes(target + ".owb").size(), 1000u);

  // A folder that does not exist.
  const std::string bad = home.File("no/such/folder/x.owb");
  // A folder that does not exist makes the write fail, and the window shows the path it could not
  // write.
  dialogs.paths = {bad};
  Trigger("MenuSave");
  EXPECT_EQ(dialogs.asked.back().title, "Error: Could not save data!");
  EXPECT_EQ(dialogs.asked.back().text, "Error!  Could not save data to file:\n" + bad);
}

TEST_F(StudyWindowTest, SavingInTheOldFormatWarnsAndReports) {
  window->OpenStudyFile(Sample());
  dialogs.paths = {home.File("old.owb")};
  Trigger("MenuSaveOldFormat");
  // The old format warns first with a plain Ok message and then confirms with "Done", so two
  // messages are recorded around the save dialog.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].title, "Current hose layout will not be saved");
  EXPECT_EQ(dialogs.asked[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(dialogs.dialogTitles.back(), "Save as old v1.3.x.x data file");
  EXPECT_EQ(dialogs.dialogFilters.back(), "Old Orlenta Workbench Data File (*.owb)|*.owb");
  EXPECT_EQ(dialogs.asked[1].title, "Done");
  EXPECT_EQ(dialogs.asked[1].text, "Data saved in old format.");
  std::vector<std::uint8_t> bytes = Bytes(home.File("old.owb"));
  ASSERT_GT(bytes.size(), 30u);
  // The old-format writer puts version 3 at byte 21, the same offset that the newer-file case
  // above raises to 5.
  EXPECT_EQ(bytes[21], 3);  // file version 3

  dialogs.asked.clear();
  dialogs.paths = {home.File("no/such/folder/old.owb")};
  Trigger("MenuSaveOldFormat");
  EXPECT_EQ(dialogs.asked.back().title, "Error");
  EXPECT_EQ(dialogs.asked.back().text, "An error occurred while trying to save data in the old format.");
}

TEST_F(StudyWindowTest, RecentFilesAndPositionsAreKeptWhenTheWindowCloses) {
  const std::string first = Sample("first.owb");
  const std::string second = Sample("second.owb");
  window->OpenStudyFile(first);
  window->OpenStudyFile(second);
  // The geometry is set just before closing, so the stored width and height must be exactly 1000
  // and 700.
  window->setGeometry(40, 50, 1000, 700);
  CloseWindow();

  RegistryStore& reg = app->registry();
  const std::string key = app->registryKey();
  // File1 is the most recent entry, so the second file opened comes first.
  EXPECT_EQ(reg.ReadString(key + "\\RecentFiles", "File1").valueOr(""), second);
  EXPECT_EQ(reg.ReadString(key + "\\RecentFiles", "File2").valueOr(""), first);
  for (const char* value : {"MainFormTop", "MainFormLeft", "MainFormHeight", "MainFormWidth", "MainFormState",
                            "CommunicationsPanelTop", "CommunicationsPanelLeft", "LogFilePanelTop"}) {
    EXPECT_TRUE(reg.ReadInt(key + "\\Positions", value).ok()) << value;
  }
  EXPECT_EQ(reg.ReadInt(key + "\\Positions", "MainFormWidth").valueOr(0), 1000);
  EXPECT_EQ(reg.ReadInt(key + "\\Positions", "MainFormHeight").valueOr(0), 700);

  // The next window lists them and takes its size back.
  OpenWindow();
  EXPECT_EQ(window->recentFiles().paths(), (std::vector<std::string>{second, first}));
  QAction* entry = Find<QAction>("MenuRecentFile2");
  EXPECT_TRUE(entry->isVisible());
  EXPECT_TRUE(entry->text().endsWith(QString::fromStdString(first)));
  EXPECT_FALSE(Find<QAction>("MenuRecentFile3")->isVisible());
  EXPECT_EQ(window->width(), 1000);
  EXPECT_EQ(window->height(), 700);
  // Opening through a recent entry moves that file back to the front of the list.
  entry->trigger();
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - first.owb");
  EXPECT_EQ(window->recentFiles().paths().front(), first);
}

TEST_F(StudyWindowTest, AFileDroppedOnTheWindowOpens) {
  const std::string path = Sample();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The drag enter has to be accepted, or a real drag would never deliver the drop.
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  // The drop's opening is not finished when `sendEvent` returns, so the test waits for the panel
  // and for the window to stop being busy.
  ASSERT_TRUE(WaitFor([&] { return Panel("DataOverviewPanel")->isVisible() && !window->busy(); }));
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - sample.owb");
}

TEST_F(StudyWindowTest, TheLogPanelShowsAndClearsTheLog) {
  // AppendLog writes to the log file as well as the view, which the FileExists checks below rely
  // on.
  app->AppendLog("Connection established on COM1 using QVv2 protocol.");
  Trigger("MenuLogFile");
  EXPECT_TRUE(Panel("LogFilePanel")->isVisible());
  EXPECT_EQ(Panel("LogFilePanel")->windowTitle(), "Log File");
  auto* view = Find<QPlainTextEdit>("TextLog");
  EXPECT_TRUE(view->toPlainText().contains("Connection established on COM1 using QVv2 protocol."));

  // No: nothing changes.
  dialogs.answers = {PromptAnswer::No};
  Click("ButtonClearLog");
  EXPECT_EQ(dialogs.asked.back().title, "Clear log file?");
  EXPECT_TRUE(FileExists(app->folders().logFile));

  // Yes: the old contents move to a file named after the date and time.
  dialogs.answers = {PromptAnswer::Yes};
  // Yes moves the log file away and empties the view. Exactly one kept file must match owb_
  // followed by 8 digits, an underscore, 6 digits and .log.
  Click("ButtonClearLog");
  EXPECT_FALSE(FileExists(app->folders().logFile));
  EXPECT_TRUE(view->toPlainText().isEmpty());
  QDir folder(QString::fromStdString(app->folders().appData));
  const QStringList kept = folder.entryList({QStringLiteral("owb_*.log")});
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^owb_\\d{8}_\\d{6}\\.log$")).match(kept[0]).hasMatch()) << kept[0].toStdString();

  // Without a log file only the view is cleared.
  const std::size_t asked = dialogs.asked.size();
  // With no log file left, the button empties the view without asking, so the count of questions
  // stays the same.
  Click("ButtonClearLog");
  EXPECT_EQ(dialogs.asked.size(), asked);

  // The menu entry toggles the panel, so a second trigger hides it.
  Trigger("MenuLogFile");
  EXPECT_FALSE(Panel("LogFilePanel")->isVisible());
}

TEST_F(StudyWindowTest, PanelsOutsideTheWindowAreBroughtBack) {
  QDockWidget* log = Panel("LogFilePanel");
  log->show();
  log->setFloating(true);
  log->resize(300, 200);
  // The floating panel is placed 2000 pixels beyond the window's bottom-right corner. That puts
  // its whole frame outside the window before the command runs.
  log->move(window->geometry().right() + 2000, window->geometry().bottom() + 2000);
  Trigger("MenuMoveOffScreenPanels");
  EXPECT_TRUE(window->geometry().contains(log->frameGeometry())) << log->frameGeometry().x();

  // Cascading stacks the floating panels from the window's corner.
  QDockWidget* live = Panel("LiveDataPanel");
  live->show();
  live->setFloating(true);
  Trigger("MenuCascadePanels");
  // After cascading, the live panel's corner lies inside the window and differs from the log
  // panel's corner, so the two are not stacked on the same spot.
  EXPECT_TRUE(window->geometry().contains(live->pos()));
  EXPECT_NE(live->pos(), log->pos());
}

TEST_F(StudyWindowTest, TheProgramsArgumentsOpenTheirStudy) {
  // The fixture's window is closed because RunMainWindow builds its own. The poll below finds that
  // window among the top-level widgets.
  CloseWindow();
  const std::string path = Sample("site 4.owb");
  QString title;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = dynamic_cast<TMainForm*>(w);
      // Windows that are still decoding are skipped. The title is read only once the study is
      // processed and its overview is visible.
      if (form == nullptr || form->busy()) continue;
      auto* overview = form->findChild<QDockWidget*>(QStringLiteral("DataOverviewPanel"));
      if (overview != nullptr && overview->isVisible()) {
        title = overview->windowTitle();
        poll.stop();
        // Closing the found window ends RunMainWindow. The timer below closes everything after
        // `kLongWaitMs`, so a failed open cannot hang the test.
        form->close();
      }
    }
  });
  poll.start(20);
  QTimer::singleShot(kLongWaitMs, [] { QApplication::closeAllWindows(); });
  // A path split by the shell at its blank comes back whole.
  const QString given = QString::fromStdString(path);
  // Splitting at the blank gives two arguments, one ending in "site" and one being "4.owb". The
  // title check proves that RunMainWindow joins them back into one existing path.
  EXPECT_EQ(RunMainWindow(*app, given.split(QLatin1Char(' '))), 0);
  EXPECT_EQ(title, "Data Overview - site 4.owb");
}

TEST(DisplayCheck, ADisplayOrAQtPlatformIsNeeded) {
  struct Case {
    const char* variable;
    const char* value;
    bool platformArgument;
    bool available;
  };
  // Without any variable or argument there is no display. DISPLAY, WAYLAND_DISPLAY or
  // QT_QPA_PLATFORM each suffice, and a DISPLAY set to nothing counts as none. A "-platform
  // offscreen" argument suffices without any variable.
  const Case cases[] = {
      {nullptr, nullptr, false, false},         {"DISPLAY", ":0", false, true},
      {"WAYLAND_DISPLAY", "wayland-0", false, true}, {"QT_QPA_PLATFORM", "offscreen", false, true},
      {"DISPLAY", "", false, false},            {nullptr, nullptr, true, true},
  };
  for (const Case& c : cases) {
    // The fake environment answers only for the case's one variable and reports every other name
    // as unset.
    EnvLookup env = [&c](std::string_view name) -> std::optional<std::string> {
      if (c.variable != nullptr && name == c.variable) return std::string(c.value);
      return std::nullopt;
    };
    // The strings are locals, so their `data()` pointers stay valid while `argv` is in use. `argv`
    // needs `char*`, not `const char*`.
    std::string program = "orlenta-workbench", platform = "-platform", offscreen = "offscreen";
    std::vector<char*> argv{program.data()};
    if (c.platformArgument) {
      argv.push_back(platform.data());
      argv.push_back(offscreen.data());
    }
    EXPECT_EQ(DisplayAvailable(static_cast<int>(argv.size()), argv.data(), env), c.available)
        << (c.variable ? c.variable : "(none)") << (c.platformArgument ? " -platform" : "");
  }
}

}  // namespace
}  // namespace owb::test
