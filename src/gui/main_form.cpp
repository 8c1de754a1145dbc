/*
 * Builds the program's main window: a central workspace surrounded by dockable panels, plus menus,
 * a bottom button bar, a three-part status bar and timers. Menu actions, buttons and panel
 * callbacks are wired to the handler methods through lambdas, and several controls share one
 * handler. A busy count is shared by the handlers: UpdateActions enables controls only while it is
 * zero, and closeEvent postpones closing while it is not. The constructor registers an event
 * object as the application's comm listener; the destructor removes it again. Dropped files are
 * opened on a deferred call after the drop finishes.
 */
#include "gui/main_form.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/owb_base.h"
#include "comms/command_block.h"
#include "gui/comm_bridge.h"
#include "gui/data_overview.h"
#include "gui/details_panel.h"
#include "gui/study_setup_frame.h"
#include "gui/timestamp_graph.h"
#include "gui/timestamp_list.h"
#include "gui/device_frames.h"
#include "gui/firmware_notice.h"
#include "gui/panel.h"
#include "gui/panels.h"
#include "gui/qt_text.h"
#include "gui/update_bridge.h"
#include "gui/window_busy.h"
#include "gui/window_dialogs.h"
#include "gui/window_thread.h"
#include "online/web_updater.h"

namespace owb {

namespace {

// Interval of the operator timeout timer, in milliseconds; CreateTimers makes it repeating once
// started.
constexpr int kOperatorTimeoutMs = 500;
// Interval of the message panel timer: 5 seconds.
constexpr int kMessagePanelMs = 5000;
// The start-up update check waits until the window has been drawn and the user can see it.
constexpr int kUpdateCheckDelayMs = 2000;
// Minimum width shared by the side panel contents so that the left and right docks line up.
constexpr int kSidePanelWidth = 430;
// Base minimum height of the bottom panels. Progress uses 40 less and the timestamp graph 60 more.
constexpr int kBottomPanelHeight = 210;

// Adds a captioned, named button of at least 110 pixels to the bottom bar's row and returns it for
// wiring.
QPushButton* BarButton(QWidget* bar, QHBoxLayout* row, const char* caption, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setMinimumWidth(110);
  row->addWidget(b);
  return b;
}

}  // namespace

TMainForm::TMainForm(OWBBase& app, WindowDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), app_(app), dialogs_(dialogs) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Orlenta Workbench"));
  setAcceptDrops(true);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
  resize(1180, 760);
  // The data folder is copied once at construction.
  dataFolder_ = app_.dataFolder();
  updatePrompt_ = std::make_unique<WindowThreadPrompt>(this, dialogs_);
  // Software update status text goes to status part 2, the permanent label on the right.
  updateStatus_ = std::make_unique<WindowThreadStatusLine>(this, [this](const QString& text) { SetStatus(2, text); });

  // Panels come first because the menus, bottom bar and UpdateActions all use the widgets they
  // create. The detailsPanel_ close callback refers to actionShowDetails_, which is created later,
  // but it only runs after construction.
  CreatePanels();
  CreateMenus();
  CreateBottomBar();
  CreateStatusBar();
  CreateTimers();
  // Fills the port list after the connection bar exists.
  FillPorts();

  commEvents_ = std::make_unique<GuiCommEvents>(this);
  // The listener is set only after every widget exists, so communication events never reach a
  // half-built window.
  app_.commListener = commEvents_.get();

  LoadRecentFiles();
  RestorePositions();
  // The initial state is that of an ended thread: nothing connected, no unit commands.
  CommThreadEnded();
  SetStatus(0, QString());
  // Last, so every action and button starts with an enabled state that matches idle with no study.
  UpdateActions();
}

TMainForm::~TMainForm() {
  // Clears the listener only if it still points to this window's events, so a listener installed
  // elsewhere is left alone.
  if (app_.commListener == commEvents_.get()) app_.commListener = nullptr;
}

// Every panel starts hidden and is recorded in panels_. A null content gets an empty placeholder
// widget so the dock is never without one.
TPanel* TMainForm::AddPanel(const char* caption, const char* name, QWidget* content, Qt::DockWidgetArea area) {
  auto* panel = new TPanel(QString::fromUtf8(caption), QString::fromLatin1(name), this);
  if (content == nullptr) content = new QWidget(panel);
  panel->setWidget(content);
  addDockWidget(area, panel);
  panel->hide();
  panels_.push_back(panel);
  return panel;
}

// Only the Communications panel is shown once construction finishes; the others stay hidden until
// their menu entries or program events show them.
void TMainForm::CreatePanels() {
  // The workspace the panels are arranged around.
  auto* workspace = new QFrame(this);
  workspace->setObjectName(QStringLiteral("Workspace"));
  workspace->setFrameShape(QFrame::StyledPanel);
  workspace->setStyleSheet(QStringLiteral("#Workspace { background-color: #8a939c; }"));
  setCentralWidget(workspace);

  // "Communications": the connection bar on top, then one of the frames.
  auto* comm = new QWidget(this);
  comm->setMinimumWidth(kSidePanelWidth);
  auto* commLayout = new QVBoxLayout(comm);
  connectionBar_ = new ConnectionBar(comm);
  notConnected_ = new NotConnectedFrame(comm);
  commLayout->addWidget(connectionBar_);
  commLayout->addWidget(notConnected_);
  deviceFrames_[0] = new DeviceFrame(DeviceFrameKind::Automatic, QStringLiteral("AutomaticCounterFrame"), comm);
  deviceFrames_[1] = new DeviceFrame(DeviceFrameKind::TurningMovement, QStringLiteral("TurningMovementFrame"), comm);
  deviceFrames_[2] = new DeviceFrame(DeviceFrameKind::Generic, QStringLiteral("GenericDeviceFrame"), comm);
  deviceFrames_[3] = new DeviceFrame(DeviceFrameKind::Unrecognised, QStringLiteral("UnrecognisedDeviceFrame"), comm);
  // All four device frames sit in the same column, hidden; only one of them, or the not-connected
  // frame, is meant to show at a time.
  for (DeviceFrame* f : deviceFrames_) {
    commLayout->addWidget(f);
    f->hide();
  }
  commLayout->addStretch();
  commPanel_ = AddPanel("Communications", "CommunicationsPanel", comm, Qt::LeftDockWidgetArea);
  commPanel_->show();

  auto* config = new QWidget(this);
  auto* configLayout = new QVBoxLayout(config);
  configLayout->setContentsMargins(0, 0, 0, 0);
  configuration_ = new ConfigurationFrame(config);
  tables_ = new SimulatorTablesFrame(config);
  configLayout->addWidget(configuration_);
  configLayout->addWidget(tables_);
  tables_->hide();
  configPanel_ = AddPanel("Device Configuration", "DeviceConfigurationPanel", config, Qt::LeftDockWidgetArea);

  configuration_->setMinimumWidth(kSidePanelWidth);
  // The overview with its summaries and charts is taller than most screens: it scrolls.
  auto* overviewScroll = new QScrollArea(this);
  overviewScroll->setWidgetResizable(true);
  overviewScroll->setFrameShape(QFrame::NoFrame);
  overviewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  overview_ = new DataOverview(overviewScroll);
  overview_->setMinimumWidth(kSidePanelWidth);
  overviewScroll->setWidget(overview_);
  // The scroll area's minimum width adds the vertical scroll bar's width, so the overview keeps
  // its full minimum width when the bar appears.
  overviewScroll->setMinimumWidth(kSidePanelWidth + overviewScroll->verticalScrollBar()->sizeHint().width());
  overviewPanel_ = AddPanel("Data Overview", "DataOverviewPanel", overviewScroll, Qt::RightDockWidgetArea);
  setupFrame_ = new TFrameAutomaticCounterSetup4Channel(this);
  setupFrame_->setMinimumWidth(kSidePanelWidth);
  dataSettingsPanel_ = AddPanel("Data Settings", "DataSettingsPanel", setupFrame_, Qt::RightDockWidgetArea);
  live_ = new LiveView(this);
  livePanel_ = AddPanel("Live Data View", "LiveDataPanel", live_, Qt::RightDockWidgetArea);
  progress_ = new ProgressPanel(this);
  progressPanel_ = AddPanel("Progress", "ProgressPanel", progress_, Qt::BottomDockWidgetArea);
  progress_->setMinimumHeight(kBottomPanelHeight - 40);
  log_ = new LogPanel(this);
  log_->setMinimumHeight(kBottomPanelHeight);
  logPanel_ = AddPanel("Log File", "LogFilePanel", log_, Qt::BottomDockWidgetArea);
  message_ = new NoticePanel(QString(), this);
  messagePanel_ = AddPanel("Status/Error Message", "MessagePanel", message_, Qt::RightDockWidgetArea);
  firmwareNotice_ = new FirmwareNotice(this);
  firmwarePanel_ = AddPanel("Firmware Update Available", "FirmwarePanel", firmwareNotice_, Qt::RightDockWidgetArea);
  unitProblemNotice_ = new NoticePanel(QString(), this);
  unitProblemPanel_ =
      AddPanel("WARNING: Unit Problem Detected", "UnitProblemPanel", unitProblemNotice_, Qt::RightDockWidgetArea);
  timestampGraph_ = new TimestampGraph(this);
  timestampGraph_->setMinimumHeight(kBottomPanelHeight + 60);
  timestampGraphPanel_ =
      AddPanel("Graphical Timestamp View", "TimestampGraphPanel", timestampGraph_, Qt::BottomDockWidgetArea);
  timestampList_ = new TimestampList(this);
  timestampList_->setMinimumHeight(kBottomPanelHeight);
  timestampListPanel_ = AddPanel("Timestamp List", "TimestampListPanel", timestampList_, Qt::BottomDockWidgetArea);
  details_ = new AdditionalDetails(this);
  detailsPanel_ = AddPanel("Additional Details", "AdditionalDetailsPanel", details_, Qt::RightDockWidgetArea);
  // Panels whose contents other parts of the program provide.
  CreateSchemeEditorPanel();
  // These two panels are created with empty placeholders.
  AddPanel("Database View", "DatabaseViewPanel", nullptr, Qt::BottomDockWidgetArea);
  AddPanel("Preferences", "PreferencesPanel", nullptr, Qt::RightDockWidgetArea);

  // The bottom panels share their side as tabs.
  tabifyDockWidget(logPanel_, progressPanel_);

  connect(connectionBar_->connectButton, &QPushButton::clicked, this, [this] { ButtonConnectClick(); });
  connect(connectionBar_->scanButton, &QPushButton::clicked, this, [this] { MenuAutoDetectClick(); });
  // activated fires only on a user choice, not when the list is refilled from code.
  connect(connectionBar_->ports, &QComboBox::activated, this, [this](int i) { ComboPortsChange(i); });
  connect(configuration_->save, &QPushButton::clicked, this, [this] { ButtonSaveConfigurationClick(); });
  connect(tables_->readTables, &QPushButton::clicked, this, [this] { ButtonReadTablesClick(); });
  connect(tables_->writeTables, &QPushButton::clicked, this, [this] { ButtonWriteTablesClick(); });
  connect(progress_->abort, &QPushButton::clicked, this, [this] { ButtonAbortClick(); });
  connect(live_->restart, &QPushButton::clicked, this, [this] { ButtonLiveRestartClick(); });
  connect(live_->leave, &QPushButton::clicked, this, [this] { CloseLiveView(); });
  // The Live Data panel's own close runs the same handler as the Leave button.
  livePanel_->onClose = [this] { CloseLiveView(); };
  connect(log_->clearLog, &QPushButton::clicked, this, [this] { ButtonClearLogClick(); });
  connect(overview_->saveData, &QPushButton::clicked, this, [this] { MenuSaveClick(); });
  connect(firmwareNotice_->updateUnit, &QPushButton::clicked, this, [this] { ButtonUpdateUnitClick(); });
  connect(overview_->dataSettings, &QPushButton::clicked, this, [this] { ButtonDataSettingsClick(); });
  setupFrame_->onContinue = [this] { SetupContinue(); };
  setupFrame_->onCancel = [this] { SetupCancel(); };
  connect(details_->reprocess, &QPushButton::clicked, this, [this] { ButtonReprocessClick(); });
  connect(details_->timestampList, &QPushButton::clicked, this, [this] { MenuTimestampListClick(); });
  // Both check boxes write 1 or 0 into the current study and do nothing without one.
  connect(details_->removeDwells, &QCheckBox::toggled, this, [this](bool on) {
    if (app_.currentStudy != nullptr) app_.currentStudy->removeDwells = on ? 1 : 0;
  });
  connect(details_->highResolution, &QCheckBox::toggled, this, [this](bool on) {
    if (app_.currentStudy != nullptr) app_.currentStudy->highResolution = on ? 1 : 0;
  });
  detailsPanel_->onClose = [this] { actionShowDetails_->setChecked(false); };

  // The watched log file triggers a refresh when it changes, and showing the log panel refreshes
  // it as well, so it is current when it comes into view.
  logWatcher_ = new QFileSystemWatcher(this);
  connect(logWatcher_, &QFileSystemWatcher::fileChanged, this, [this] { RefreshLogView(); });
  connect(logPanel_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible) RefreshLogView();
  });
}

// Adds an action to the menu with a caption and an object name and returns it for wiring.
QAction* TMainForm::AddAction(QMenu* menu, const char* caption, const char* name) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

void TMainForm::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  actionOpen_ = AddAction(file, "&Open...", "MenuOpen");
  actionOpen_->setShortcut(QKeySequence::Open);
  actionSave_ = AddAction(file, "&Save", "MenuSave");
  actionSave_->setShortcut(QKeySequence::Save);
  file->addSeparator();
  actionExport_ = AddAction(file, "Export Data", "MenuExportData");
  actionPrint_ = AddAction(file, "Print Reports", "MenuPrintReports");
  file->addSeparator();
  QMenu* recent = file->addMenu(QStringLiteral("&Recent Files"));
  recent->setObjectName(QStringLiteral("MenuRecentFiles"));
  // One menu action per slot of actionRecent_, created with empty text; each lambda captures its
  // slot index for MenuRecentFileClick.
  for (std::size_t i = 0; i < actionRecent_.size(); ++i) {
    actionRecent_[i] = recent->addAction(QString());
    actionRecent_[i]->setObjectName(QStringLiteral("MenuRecentFile%1").arg(i + 1));
    connect(actionRecent_[i], &QAction::triggered, this, [this, i] { MenuRecentFileClick(static_cast<int>(i)); });
  }
  QMenu* fileAdvanced = file->addMenu(QStringLiteral("&Advanced"));
  actionSaveOld_ = AddAction(fileAdvanced, "Save data in v1.3.x.x format", "MenuSaveOldFormat");
  file->addSeparator();
  actionPreferences_ = AddAction(file, "&Preferences", "MenuPreferences");
  file->addSeparator();
  QAction* exit = AddAction(file, "E&xit", "MenuExit");

  QMenu* comm = menuBar()->addMenu(QStringLiteral("&Communications"));
  actionAutoDetect_ = AddAction(comm, "&Auto-Detect/Connect", "MenuAutoDetect");
  menuConnectTo_ = comm->addMenu(QStringLiteral("Connect To..."));
  menuConnectTo_->setObjectName(QStringLiteral("MenuConnectTo"));
  actionDisconnect_ = AddAction(comm, "Disconnect", "MenuDisconnect");
  comm->addSeparator();
  actionConfigure_ = AddAction(comm, "&Configure Unit", "MenuConfigureUnit");
  actionDownload_ = AddAction(comm, "&Download Data", "MenuDownloadData");
  actionClear_ = AddAction(comm, "Cl&ear Unit Data", "MenuClearUnitData");
  actionLive_ = AddAction(comm, "Show &Live", "MenuShowLive");
  comm->addSeparator();
  actionCommAdvanced_ = AddAction(comm, "Advanced", "MenuCommAdvanced");

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  actionLogFile_ = AddAction(view, "&Log File", "MenuLogFile");
  QMenu* viewAdvanced = view->addMenu(QStringLiteral("Advanced"));
  actionShowDetails_ = AddAction(viewAdvanced, "Show Additional Details", "MenuShowAdditionalDetails");
  actionShowDetails_->setCheckable(true);
  actionTimestampGraph_ = AddAction(viewAdvanced, "Graphical Timestamp View", "MenuTimestampGraph");
  actionTimestampList_ = AddAction(viewAdvanced, "Show Timestamp List", "MenuTimestampList");
  view->addSeparator();
  QAction* cascade = AddAction(view, "Cascade/Minimize Panels", "MenuCascadePanels");
  QAction* offScreen = AddAction(view, "Move Off-Screen Panels", "MenuMoveOffScreenPanels");

  QMenu* online = menuBar()->addMenu(QStringLiteral("&Online"));
  actionCheckForUpdates_ = AddAction(online, "&Check For Updates", "MenuCheckForUpdates");
  AddSchemeEditorEntry(menuBar()->addMenu(QStringLiteral("&Advanced")));
  menuBar()->addMenu(QStringLiteral("&Help"));

  connect(actionPreferences_, &QAction::triggered, this, [this] { MenuPreferencesClick(); });

  connect(actionOpen_, &QAction::triggered, this, [this] { MenuOpenClick(); });
  connect(actionSave_, &QAction::triggered, this, [this] { MenuSaveClick(); });
  connect(actionSaveOld_, &QAction::triggered, this, [this] { MenuSaveOldFormatClick(); });
  connect(actionExport_, &QAction::triggered, this, [this] { MenuExportDataClick(); });
  connect(actionPrint_, &QAction::triggered, this, [this] { MenuPrintReportsClick(); });
  connect(exit, &QAction::triggered, this, [this] { close(); });
  connect(actionAutoDetect_, &QAction::triggered, this, [this] { MenuAutoDetectClick(); });
  // Disconnect uses the same handler as the connection bar's connect button.
  connect(actionDisconnect_, &QAction::triggered, this, [this] { ButtonConnectClick(); });
  connect(actionConfigure_, &QAction::triggered, this, [this] { ButtonConfigureUnitClick(); });
  connect(actionDownload_, &QAction::triggered, this, [this] { ButtonDownloadDataClick(); });
  connect(actionClear_, &QAction::triggered, this, [this] { ButtonClearUnitDataClick(); });
  connect(actionLive_, &QAction::triggered, this, [this] { ButtonShowLiveClick(); });
  connect(actionCheckForUpdates_, &QAction::triggered, this, [this] { MenuCheckForUpdatesClick(); });
  connect(actionLogFile_, &QAction::triggered, this, [this] { MenuLogFileClick(); });
  // The checkable action passes its new checked state on to the handler.
  connect(actionShowDetails_, &QAction::triggered, this, [this](bool on) { MenuShowAdditionalDetailsClick(on); });
  connect(actionTimestampGraph_, &QAction::triggered, this, [this] { MenuTimestampGraphClick(); });
  connect(actionTimestampList_, &QAction::triggered, this, [this] { MenuTimestampListClick(); });
  connect(cascade, &QAction::triggered, this, [this] { MenuCascadePanelsClick(); });
  connect(offScreen, &QAction::triggered, this, [this] { MenuMoveOffScreenPanelsClick(); });
}

void TMainForm::CreateBottomBar() {
  auto* toolbar = new QToolBar(QStringLiteral("Buttons"), this);
  toolbar->setObjectName(QStringLiteral("BottomBar"));
  // The bar cannot be moved or floated, so it always stays along the bottom edge.
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  auto* bar = new QWidget(toolbar);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  buttonExit_ = BarButton(bar, row, "Exit", "ButtonExit");
  // The two stretches split the row into three groups: Exit, the unit commands, then file and
  // preferences.
  row->addStretch();
  buttonConfigure_ = BarButton(bar, row, "Configure Unit", "ButtonConfigureUnit");
  buttonDownload_ = BarButton(bar, row, "Download", "ButtonDownload");
  buttonLive_ = BarButton(bar, row, "Show Live", "ButtonShowLive");
  buttonClear_ = BarButton(bar, row, "Clear Unit Data", "ButtonClearUnitData");
  row->addStretch();
  buttonOpen_ = BarButton(bar, row, "Open File", "ButtonOpenFile");
  buttonPreferences_ = BarButton(bar, row, "Preferences", "ButtonPreferences");
  toolbar->addWidget(bar);
  addToolBar(Qt::BottomToolBarArea, toolbar);

  // Each bottom button calls the same handler as its menu counterpart.
  connect(buttonExit_, &QPushButton::clicked, this, [this] { close(); });
  connect(buttonConfigure_, &QPushButton::clicked, this, [this] { ButtonConfigureUnitClick(); });
  connect(buttonDownload_, &QPushButton::clicked, this, [this] { ButtonDownloadDataClick(); });
  connect(buttonLive_, &QPushButton::clicked, this, [this] { ButtonShowLiveClick(); });
  connect(buttonClear_, &QPushButton::clicked, this, [this] { ButtonClearUnitDataClick(); });
  connect(buttonOpen_, &QPushButton::clicked, this, [this] { MenuOpenClick(); });
  connect(buttonPreferences_, &QPushButton::clicked, this, [this] { MenuPreferencesClick(); });
}

void TMainForm::CreateStatusBar() {
  statusPort_ = new QLabel(this);
  statusPort_->setObjectName(QStringLiteral("StatusPort"));
  statusPort_->setMinimumWidth(150);
  statusMessage_ = new QLabel(this);
  statusMessage_->setObjectName(QStringLiteral("StatusMessage"));
  // The software update's status line.
  statusUpdate_ = new QLabel(this);
  statusUpdate_->setObjectName(QStringLiteral("StatusUpdate"));
  // Order matters for SetStatus: index 0 is the port label, 1 the message label and 2 the update
  // label. The update label is permanent, on the right.
  statusBar()->addWidget(statusPort_);
  statusBar()->addWidget(statusMessage_, 1);
  statusBar()->addPermanentWidget(statusUpdate_);
}

void TMainForm::CreateTimers() {
  // Started by the program once its window is up (StartUpdateCheckTimer); fires once.
  updateCheckTimer_ = new QTimer(this);
  updateCheckTimer_->setObjectName(QStringLiteral("TimerUpdateCheck"));
  updateCheckTimer_->setSingleShot(true);
  updateCheckTimer_->setInterval(kUpdateCheckDelayMs);
  connect(updateCheckTimer_, &QTimer::timeout, this, [this] { TimerUpdateCheckTimer(); });
  // The operator and message-panel timers are not single-shot. Once started they repeat until
  // stopped.
  operatorTimeoutTimer_ = new QTimer(this);
  operatorTimeoutTimer_->setObjectName(QStringLiteral("TimerOperatorTimeout"));
  operatorTimeoutTimer_->setInterval(kOperatorTimeoutMs);
  messagePanelTimer_ = new QTimer(this);
  messagePanelTimer_->setObjectName(QStringLiteral("TimerMessagePanel"));
  messagePanelTimer_->setInterval(kMessagePanelMs);
  connect(operatorTimeoutTimer_, &QTimer::timeout, this, [this] { TimerOperatorTimeoutTimer(); });
  connect(messagePanelTimer_, &QTimer::timeout, this, [this] { TimerMessagePanelTimer(); });
}

// Work that runs while the window stays responsive raises busyCount_, and the window counts as
// busy while any of it runs.
bool TMainForm::busy() const { return busyCount_ > 0; }

void TMainForm::SetStatus(int panel, const QString& text) {
  QLabel* const panels[] = {statusPort_, statusMessage_, statusUpdate_};
  // An index outside 0..2 writes to the message label. SetStatus(5, text) changes statusMessage_.
  panels[panel < 0 || panel > 2 ? 1 : panel]->setText(text);
}

void TMainForm::UpdateActions() {
  const bool idle = !busy();
  const DeviceData* study = app_.currentStudy;
  // There is data only when a study is open and its raw memory is not empty. Processed in turn
  // requires data and a nonzero processed flag.
  const bool haveData = study != nullptr && !study->rawMemory.empty();
  actionOpen_->setEnabled(idle);
  buttonOpen_->setEnabled(idle);
  for (QAction* a : actionRecent_) a->setEnabled(idle);
  actionSave_->setEnabled(idle && haveData);
  actionSaveOld_->setEnabled(idle && haveData);
  overview_->saveData->setEnabled(idle && haveData);
  overview_->dataSettings->setEnabled(idle && haveData);
  const bool processed = haveData && study->processed != 0;
  actionTimestampGraph_->setEnabled(idle && processed);
  actionTimestampList_->setEnabled(idle && processed);
  // Export and print depend on StudyCanBePrinted rather than on data alone.
  actionExport_->setEnabled(idle && StudyCanBePrinted());
  actionPrint_->setEnabled(idle && StudyCanBePrinted());
  details_->reprocess->setEnabled(idle && haveData);
  details_->timestampList->setEnabled(idle && processed);
  setupFrame_->continueButton->setEnabled(idle);
  // The scan button ignores busy; it follows only whether a communication thread exists and
  // whether a scan is running.
  connectionBar_->scanButton->setEnabled(!threadCreated_ && !scanning_);
  actionCheckForUpdates_->setEnabled(idle);
  UpdateSchemeEditorStudy(idle);
  actionPreferences_->setEnabled(idle);
  buttonPreferences_->setEnabled(idle);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (busy()) {
    // The window closes once the running work has ended; a download is asked to stop.
    closePending_ = true;
    // A running command (commandRunning_ of 0 or more) is sent the abort command, and a software
    // update gets its abort flag.
    if (commandRunning_ >= 0) app_.commandBlock.Raise(cmd::kAbort);
    if (updatingSoftware_) updateAbort_ = true;
    // Ignoring the event keeps the window open. FinishPendingClose calls close again once no work
    // is left.
    event->ignore();
    return;
  }
  // Shutting down proceeds in order: the study is closed, the thread disconnected, then recent
  // files and panel positions are saved.
  CloseStudy();
  DisconnectThread();
  SaveRecentFiles();
  SavePositions();
  event->accept();
}

// Meant to run when work ends. The flag is cleared before close is queued, so a second call cannot
// queue another. The zero-delay timer runs close after the current handler has returned.
void TMainForm::FinishPendingClose() {
  if (closePending_ && !busy()) {
    closePending_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  // Drags are accepted only when they carry URLs and no work is running; otherwise the drop is
  // refused.
  if (event->mimeData()->hasUrls() && !busy()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first URL is used, and only if it is a local file.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  // The path is converted before the lambda runs and captured by value, so it does not depend on
  // the drop event still existing.
  const std::string path = ToPath(urls.first().toLocalFile());
  // Opened after the drop has finished, so the source of the drag is not kept waiting.
  QTimer::singleShot(0, this, [this, path] { OpenStudyFile(path); });
}

}  // namespace owb
