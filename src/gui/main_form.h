#pragma once
// The program's main window: a workspace of dock panels around the communications workflow with
// a counter (connect, scan, the unit's frame and commands, download, live view, configuration,
// time-out) and the study workflow (open, process, overview, save), with the status bar, the
// three timers, the recent files and the remembered panel positions; the firmware offer and
// update of a connected unit, and the program's own software update.

#include <QMainWindow>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comms/comm_events.h"
#include "gui/recent_files.h"
#include "gui/unit_view.h"
#include "settings/range_selection.h"

class QAction;
class QDockWidget;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace owb {

class OWBBase;
class WindowDialogs;
class GuiCommEvents;
class ConnectionBar;
class NotConnectedFrame;
class DeviceFrame;
class ConfigurationFrame;
class SimulatorTablesFrame;
class ProgressPanel;
class LiveView;
class LogPanel;
class DataOverview;
class NoticePanel;
class FirmwareNotice;
class TFrameAutomaticCounterSetup4Channel;
class AdditionalDetails;
class TimestampList;
class TimestampGraph;
class TSchemeEditorPage;
class TPanel;
class TBQWebUpdaterForm;
class HttpClient;
class UserPrompt;
class UpdateStatusLine;
class WindowThreadPrompt;
class WindowThreadStatusLine;
class FilenameSelection;
struct UpdateSetup;
enum class UpdateOutcome;

class TMainForm : public QMainWindow {
 public:
  TMainForm(OWBBase& app, WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Opens a study file as "&Open..." does; a path given skips the open dialog.
  void OpenStudyFile(const std::string& path = {});
  // A unit command, a connection attempt or processing is running.
  bool busy() const;
  const std::string& dataFolder() const { return dataFolder_; }
  const RecentFiles& recentFiles() const { return recent_; }

  // Notifications of the communications thread, run on the window's thread.
  void CommPortOpened(std::int32_t portNumber, const std::string& path);
  void CommPortClosed(std::int32_t portNumber, const std::string& path);
  void CommDeviceConnected();
  void CommDeviceDisconnected(bool timedOut);
  void CommDeviceInfoReady(const DeviceData& unit);
  void CommStatusText(const std::string& text);
  void CommDownloadStarted();
  void CommDownloadProgress(const DownloadProgress& progress);
  void CommDownloadFailed(const std::string& text);
  void CommDownloadComplete(DeviceData& unit);
  void CommLiveStarted();
  void CommLiveValuesChanged(const DeviceData& unit);
  void CommLiveEnded();
  void CommTablesRead(const DeviceData& unit);
  void CommFirmwareStarted();
  void CommFirmwareProgressed(const FirmwareProgressInfo& progress);
  void CommFirmwareMessage(const std::string& text);
  void CommFirmwareComplete();
  void CommThreadEnded();

  // Event handlers of the controls.
  void ButtonConnectClick();
  void MenuAutoDetectClick();
  void MenuConnectToClick(std::int32_t port);
  void ComboPortsChange(int index);
  void ButtonDownloadDataClick();
  void ButtonAbortClick();
  void ButtonClearUnitDataClick();
  void ButtonShowLiveClick();
  void ButtonLiveRestartClick();
  void ButtonConfigureUnitClick();
  void ButtonSaveConfigurationClick();
  void ButtonReadTablesClick();
  void ButtonWriteTablesClick();
  void ButtonUpdateUnitClick();
  void MenuOpenClick() { OpenStudyFile(); }
  void MenuRecentFileClick(int index);
  void MenuSaveClick();
  void MenuSaveOldFormatClick();
  void MenuLogFileClick();
  void ButtonClearLogClick();
  void MenuCascadePanelsClick();
  void MenuMoveOffScreenPanelsClick();
  void TimerOperatorTimeoutTimer();
  void TimerMessagePanelTimer();
  void MenuCheckForUpdatesClick();
  void TimerUpdateCheckTimer();

  // The software update. The program was started with /UPDATING (after an update): the menu
  // command asks no question and the start-up check runs whatever the preference says.
  void SetUpdatingGiven(bool given) { updatingGiven_ = given; }
  // Starts the start-up timer of the update check; the program does so once its window is up.
  void StartUpdateCheckTimer();
  // Where the updater looks and installs, and its HTTP client (null: libcurl with the system's
  // certificate authorities); unless given, those of the running program are used.
  void UseUpdateSetup(UpdateSetup setup, HttpClient* http = nullptr);
  // Ends the program once an update has started the new one; unset, the application's event
  // loop ends with the code.
  std::function<void(int exitCode)> endProgram;
  // The study settings screen and the data views.
  void ButtonDataSettingsClick();
  void SetupContinue();
  void SetupCancel();
  void ButtonReprocessClick();
  void MenuShowAdditionalDetailsClick(bool shown);
  void MenuTimestampGraphClick();
  void MenuTimestampListClick();
  // The scheme editor in the "Classification Rules" panel; told when the open study's scheme
  // was saved there.
  void MenuSchemeEditorClick();
  void SchemeEditorStudySchemeSaved(std::int32_t schemeId);
  void MenuPreferencesClick();

  // "Export Data" and "Print Reports" (main_form_export.cpp).
  void MenuExportDataClick();
  void MenuPrintReportsClick();

  // Runs a unit command; with prompting allowed a locked unit (121) brings up the password form
  // until a password opens the unit or the user leaves the form, and the command runs once more.
  int RunUnitCommandWithPrompt(int entry, bool promptAllowed);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class Busy;
  friend class Busy;

  // Construction.
  void CreatePanels();
  void CreateMenus();
  void CreateBottomBar();
  void CreateStatusBar();
  void CreateTimers();
  void CreateSchemeEditorPanel();
  void AddSchemeEditorEntry(QMenu* menu);
  // The editor's "Test on study" works on the study shown, while the window is idle.
  void UpdateSchemeEditorStudy(bool idle);
  void FillPorts();
  TPanel* AddPanel(const char* caption, const char* name, QWidget* content, Qt::DockWidgetArea area);
  QAction* AddAction(QMenu* menu, const char* caption, const char* name);

  // Connection.
  int ConnectTo(const std::string& port);
  void DisconnectThread();
  void ShowConnectedControls(bool threadRunning);
  void ShowNotConnected();
  void HideDeviceFrames();
  void SetUnitCommands(const UnitCommandSet& commands);
  void ClearCommandBlock();
  int RunUnitCommand(int entry);
  void CloseLiveView();
  void ShowConfigurationTarget();
  // Asks for the current password and checks it, repeating on a wrong one while the user says
  // so; false when the user gives up.
  bool CheckCurrentPassword(const char* note, bool adminOnly);
  // Puts the text into the block's password field and runs the password command.
  int RunWithPasswordText(const std::string& text, int entry);
  void SavePasswordChoice(PasswordChoice choice, const std::string& working, const std::string& admin);

  // The unit's firmware and the unit-problem notice, after its information was read.
  void ShowFirmwareOffer(const DeviceData& unit);
  void ShowUnitProblemNotice();

  // The software update: the routine runs on a helper thread while the window waits.
  using UpdateRoutine = std::function<std::optional<UpdateOutcome>(TBQWebUpdaterForm&, UpdateStatusLine&, UserPrompt&)>;
  void RunSoftwareUpdate(const UpdateRoutine& routine);
  TBQWebUpdaterForm& Updater();
  void EndProgram(int exitCode);

  // Studies.
  void PrepareDownloadedStudy();
  // Reads a study file into the file study as the batch does, tells about a file of several
  // studies or a foreign one, and reads the scheme list again: the file reader's result.
  int ReadStudyFile(const std::string& path);
  void ShowStudyFileResult(int result, const std::string& path);
  void ProcessStudyAndShow(DeviceData& study);
  // Shows the study settings screen for the study in the "Data Settings" panel.
  void ShowDataSettings(DeviceData& study);
  void RefreshDataViews();
  void ShowOverview(const DeviceData& study, const QString& caption);
  void CloseStudy();
  bool SaveStudyTo(bool oldFormat);
  std::string AskSavePath(const char* title, const char* filter);

  // Exports and reports: the two selections start again from the stored settings whenever a
  // study is opened or downloaded.
  void ResetSelections();
  bool StudyCanBePrinted() const;
  bool ChooseExportFiles(const DeviceData& study, FilenameSelection& files);
  void RunExport(const DeviceData& study, const FilenameSelection& files);
  void ShowExportProgress(const QString& caption, const QString& status, bool running);

  // Bookkeeping.
  void SetStatus(int panel, const QString& text);
  void UpdateActions();
  void RefreshLogView();
  void FillRecentMenu();
  void LoadRecentFiles();
  void SaveRecentFiles();
  void SavePositions();
  void RestorePositions();
  void FinishPendingClose();
  // What the window shows from the preferences, after they were saved.
  void ApplyPreferences();

  OWBBase& app_;
  WindowDialogs& dialogs_;
  std::unique_ptr<GuiCommEvents> commEvents_;

  // Panels and frames.
  std::vector<TPanel*> panels_;
  TPanel* commPanel_ = nullptr;
  TPanel* configPanel_ = nullptr;
  TPanel* dataSettingsPanel_ = nullptr;
  TPanel* overviewPanel_ = nullptr;
  TPanel* progressPanel_ = nullptr;
  TPanel* livePanel_ = nullptr;
  TPanel* logPanel_ = nullptr;
  TPanel* messagePanel_ = nullptr;
  TPanel* firmwarePanel_ = nullptr;
  TPanel* unitProblemPanel_ = nullptr;
  TPanel* timestampGraphPanel_ = nullptr;
  TPanel* timestampListPanel_ = nullptr;
  TPanel* detailsPanel_ = nullptr;
  TFrameAutomaticCounterSetup4Channel* setupFrame_ = nullptr;
  AdditionalDetails* details_ = nullptr;
  TimestampList* timestampList_ = nullptr;
  TimestampGraph* timestampGraph_ = nullptr;
  TPanel* schemePanel_ = nullptr;
  TSchemeEditorPage* schemePage_ = nullptr;
  DeviceData* setupStudy_ = nullptr;  // the study the settings screen was opened for
  ConnectionBar* connectionBar_ = nullptr;
  NotConnectedFrame* notConnected_ = nullptr;
  std::array<DeviceFrame*, 4> deviceFrames_{};
  ConfigurationFrame* configuration_ = nullptr;
  SimulatorTablesFrame* tables_ = nullptr;
  ProgressPanel* progress_ = nullptr;
  LiveView* live_ = nullptr;
  LogPanel* log_ = nullptr;
  DataOverview* overview_ = nullptr;
  FirmwareNotice* firmwareNotice_ = nullptr;
  NoticePanel* unitProblemNotice_ = nullptr;
  NoticePanel* message_ = nullptr;
  QFileSystemWatcher* logWatcher_ = nullptr;

  // Bottom bar.
  QPushButton* buttonExit_ = nullptr;
  QPushButton* buttonConfigure_ = nullptr;
  QPushButton* buttonDownload_ = nullptr;
  QPushButton* buttonLive_ = nullptr;
  QPushButton* buttonClear_ = nullptr;
  QPushButton* buttonOpen_ = nullptr;
  QPushButton* buttonPreferences_ = nullptr;

  // Menu entries.
  QAction* actionOpen_ = nullptr;
  QAction* actionSave_ = nullptr;
  QAction* actionExport_ = nullptr;
  QAction* actionPrint_ = nullptr;
  QAction* actionSaveOld_ = nullptr;
  QAction* actionPreferences_ = nullptr;
  std::array<QAction*, RecentFiles::kMaxEntries> actionRecent_{};
  QAction* actionAutoDetect_ = nullptr;
  QMenu* menuConnectTo_ = nullptr;
  QAction* actionDisconnect_ = nullptr;
  QAction* actionConfigure_ = nullptr;
  QAction* actionDownload_ = nullptr;
  QAction* actionClear_ = nullptr;
  QAction* actionLive_ = nullptr;
  QAction* actionCommAdvanced_ = nullptr;
  QAction* actionLogFile_ = nullptr;
  QAction* actionCheckForUpdates_ = nullptr;
  QAction* actionShowDetails_ = nullptr;
  QAction* actionTimestampGraph_ = nullptr;
  QAction* actionTimestampList_ = nullptr;

  // Status bar panels.
  QLabel* statusPort_ = nullptr;
  QLabel* statusMessage_ = nullptr;
  QLabel* statusUpdate_ = nullptr;

  // Timers.
  QTimer* updateCheckTimer_ = nullptr;
  QTimer* operatorTimeoutTimer_ = nullptr;
  QTimer* messagePanelTimer_ = nullptr;

  // State.
  std::int32_t selectedPort_ = 0;
  bool threadCreated_ = false;
  bool scanning_ = false;
  bool updatingUnit_ = false;
  bool updatingSoftware_ = false;
  bool updatingGiven_ = false;
  // Set when the window closes during an update: downloads still running stop.
  std::atomic<bool> updateAbort_{false};
  std::unique_ptr<WindowThreadPrompt> updatePrompt_;
  std::unique_ptr<WindowThreadStatusLine> updateStatus_;
  std::unique_ptr<TBQWebUpdaterForm> updater_;
  int commandRunning_ = -1;  // the unit command being waited for
  int busyCount_ = 0;
  bool closePending_ = false;
  bool disconnectPending_ = false;
  UnitView shownUnit_;
  bool unitShown_ = false;
  std::string dataFolder_;
  RecentFiles recent_;
  int studyFileOsError_ = 0;  // the operating system's reason of the last failed read, or 0
  RangeSelection exportRange_;
  RangeSelection reportRange_;
  ExportFields exportFields_;
  bool exportFieldsLoaded_ = false;
};

}  // namespace owb
