#pragma once
// The main window over an application object of its own (a fresh home folder, an in-memory
// registry, serial ports listed from a folder of the test) with scripted dialogs, and a
// simulated counter behind one of those ports.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/owb_base.h"
#include "counter_simulator.h"
#include "exports/filename_format_dialog.h"
#include "exports/multiple_file_names.h"
#include "exports/range_selection_dialog.h"
#include "gui/main_form.h"
#include "gui/window_dialogs.h"
#include "platform/memory_registry_store.h"
#include "render/report_document.h"
#include "support/hex_image.h"
#include "support/temp_dir.h"

// Texts of the window in test messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace owb::test {

// Answers the window's dialogs from queues and remembers what it was asked.
class ScriptedDialogs : public WindowDialogs {
 public:
  struct Asked {
    std::string title;
    std::string text;
    PromptButtons buttons;
  };
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind, PromptButtons buttons,
                   PromptAnswer defaultAnswer) override {
    asked.push_back({std::string(title), std::string(text), buttons});
    if (answers.empty()) return defaultAnswer;
    PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  int Choose(std::string_view title, std::string_view text, const std::array<std::string, 3>& buttons,
             int defaultChoice) override {
    asked.push_back({std::string(title), std::string(text), PromptButtons::Ok});
    chooseButtons.push_back(buttons);
    if (choices.empty()) return defaultChoice;
    int c = choices.front();
    choices.pop_front();
    return c;
  }
  std::string OpenFileName(std::string_view title, std::string_view filter, const std::string& folder) override {
    dialogTitles.emplace_back(title);
    dialogFilters.emplace_back(filter);
    dialogFolders.push_back(folder);
    return Take(paths);
  }
  std::string SaveFileName(std::string_view title, std::string_view filter, const std::string& folder) override {
    dialogTitles.emplace_back(title);
    dialogFilters.emplace_back(filter);
    dialogFolders.push_back(folder);
    return Take(paths);
  }
  std::optional<std::string> AskPassword(std::string_view note, std::string_view label) override {
    passwordNotes.emplace_back(note);
    passwordLabels.emplace_back(label);
    if (passwords.empty()) return std::nullopt;
    std::optional<std::string> p = passwords.front();
    passwords.pop_front();
    return p;
  }
  // Exports and reports: each script changes the model as the user would; without one the
  // dialog is left.
  DialogResult SelectRange(RangeSelectionDialog& model) override {
    ++rangeDialogs;
    return selectRange ? selectRange(model) : DialogResult::Cancelled;
  }
  bool EditFilenameFormat(FilenameFormatDialog& model) override { return editFormat && editFormat(model); }
  bool ChooseExportFileNames(MultipleFileNames& model) override {
    ++fileNameDialogs;
    return chooseNames && chooseNames(model);
  }
  std::string ChooseFolder(std::string_view caption, std::string_view, const std::string& folder) override {
    dialogTitles.emplace_back(caption);
    dialogFolders.push_back(folder);
    return Take(folders);
  }
  void ShowReports(const ReportDocument& document) override { previewPages.push_back(document.PageCount()); }

  bool WasAsked(const std::string& title) const {
    for (const Asked& a : asked) {
      if (a.title == title) return true;
    }
    return false;
  }

  std::vector<Asked> asked;
  std::deque<PromptAnswer> answers;
  std::deque<int> choices;
  std::vector<std::array<std::string, 3>> chooseButtons;
  std::deque<std::string> paths;  // answers of the open and save dialogs, in order
  std::vector<std::string> dialogTitles;
  std::vector<std::string> dialogFilters;
  std::vector<std::string> dialogFolders;
  std::deque<std::optional<std::string>> passwords;
  std::function<DialogResult(RangeSelectionDialog&)> selectRange;
  std::function<bool(FilenameFormatDialog&)> editFormat;
  std::function<bool(MultipleFileNames&)> chooseNames;
  std::deque<std::string> folders;  // answers of the folder chooser, in order
  int rangeDialogs = 0;
  int fileNameDialogs = 0;
  std::vector<int> previewPages;  // the page count of each preview shown
  std::vector<std::string> passwordNotes;
  std::vector<std::string> passwordLabels;

 private:
  static std::string Take(std::deque<std::string>& q) {
    if (q.empty()) return {};
    std::string s = q.front();
    q.pop_front();
    return s;
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  // Time for a unit to be found, a download or a processing run; generous, since the machines
  // that run the tests are shared.
  static constexpr int kLongWaitMs = 30000;

  void TearDown() override {
    CloseWindow();
    app.reset();
    simulator.reset();
  }

  // The application object, with the given ports listed as COM1, COM2, ... (device paths).
  void StartApp(const std::vector<std::string>& ports = {}, std::unique_ptr<RegistryStore> store = nullptr) {
    std::filesystem::remove_all(home.File("dev"));
    std::filesystem::create_directories(home.File("dev"));
    std::filesystem::create_directories(home.File("sys"));
    for (std::size_t i = 0; i < ports.size(); ++i) {
      std::filesystem::create_symlink(ports[i], home.File("dev/ttyUSB" + std::to_string(i)));
    }
    OWBBase::Environment env;
    const std::string homePath = home.path();
    env.env = [homePath](std::string_view name) -> std::optional<std::string> {
      if (name == "OWB_HOME") return homePath;
      return std::nullopt;
    };
    env.shareDir = ProgramShareDir();  // the delivered schemes of the build tree
    env.registry = store ? std::move(store) : std::make_unique<MemoryRegistryStore>();
    env.serialDevices.devDir = home.File("dev");
    env.serialDevices.sysTtyDir = home.File("sys");
    app = std::make_unique<OWBBase>(std::move(env));
    app->Initialize("1.0.0.1", false, "orlenta-workbench");
  }

  void OpenWindow() {
    window = std::make_unique<TMainForm>(*app, dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()) || QGuiApplication::platformName() == "offscreen");
  }

  void CloseWindow() {
    if (!window) return;
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kLongWaitMs));
    window.reset();
  }

  void StartUnit(sim::SimulatorConfig config) {
    simulator = std::make_unique<sim::CounterSimulator>(std::move(config));
    std::string error;
    ASSERT_TRUE(simulator->Start(&error)) << error;
  }

  // A simulator on COM1, the application and the window.
  void StartWithUnit(sim::SimulatorConfig config) {
    StartUnit(std::move(config));
    StartApp({simulator->devicePath()});
    OpenWindow();
  }

  // An image in the firmware catalogue (a folder of the test's home), which the application
  // reads again as it does at start-up; name: model folder and file ("kadence_2100/kd_231.hex").
  void AddFirmwareImage(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string folder = home.File("firmware");
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
    WriteWholeFile(folder + "/" + name, HexImage(0, bytes));
    app->firmwareList.Build(folder, app->registry(), app->registryKey());
  }

  // Connects to the selected port and waits until the unit's information is shown.
  void ConnectAndIdentify() {
    Click("ButtonConnect");
    ASSERT_TRUE(WaitForStatus("Device Info Read Successfully")) << Status();
  }

  template <typename T>
  T* Find(const char* name) const {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* label) const { return Find<QLabel>(label)->text(); }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
  bool Shown(const char* name) const {
    QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(name));
    return w != nullptr && w->isVisible();
  }
  // A button of the bottom bar that is offered (its bar is always shown).
  bool Offered(const char* name) const { return !Find<QPushButton>(name)->isHidden(); }
  QString Status() const { return Text("StatusMessage"); }
  bool WaitForStatus(const QString& text, int ms = kLongWaitMs) {
    return QTest::qWaitFor([&] { return Status() == text; }, ms);
  }
  bool WaitFor(const std::function<bool()>& condition, int ms = kLongWaitMs) {
    return QTest::qWaitFor(condition, ms);
  }
  QDockWidget* Panel(const char* name) const { return Find<QDockWidget>(name); }

  TempDir home;
  ScriptedDialogs dialogs;
  std::unique_ptr<sim::CounterSimulator> simulator;
  std::unique_ptr<OWBBase> app;
  std::unique_ptr<TMainForm> window;
};

// A unit that recorded a day of two-lane traffic.
inline sim::SimulatorConfig TrafficUnit(const char* model = "KD2100", const char* version = "V2.31") {
  sim::SimulatorConfig c;
  std::string error = sim::LoadGeneratedTraffic("days = 1\nvolume = 300,200\nseed = 5\n", c);
  EXPECT_EQ(error, "");
  c.modelCode = model;
  c.versionText = version;
  c.siteId = "ELM ST";
  c.serialNumber = "K2100-0042";
  return c;
}

}  // namespace owb::test
