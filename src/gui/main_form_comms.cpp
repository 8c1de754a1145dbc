// The main window's side of the counter: connecting and scanning, the notifications of the
// communications thread, the unit's frame and the commands its device kind allows, and the
// password prompts of locked units.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/owb_base.h"
#include "comms/command_block.h"
#include "comms/result_codes.h"
#include "core/text_util.h"
#include "gui/device_frames.h"
#include "gui/main_form.h"
#include "gui/panel.h"
#include "gui/panels.h"
#include "gui/qt_text.h"
#include "gui/window_busy.h"
#include "gui/window_dialogs.h"
#include "gui/window_thread.h"

namespace owb {
namespace {

constexpr char kNoDeviceText[] = "All ports scanned, no device detected.";
constexpr char kOperatorTimedOutText[] = "Operator Timed Out";
constexpr char kUnitPasswordNote[] =
    "This unit requires password authentication and the default unit password set in \"Preferences\" failed.  "
    "Please enter the password for this unit.";
constexpr char kPasswordLabel[] = "Password:";
constexpr char kEitherPasswordNote[] =
    "The current working password or the administrator password is required to save these settings.  You may "
    "enter either one below.";
constexpr char kAdminBeforeChangeNote[] =
    "The current administrator password is required before it is changed to the new password.";
constexpr char kAdminToDisableNote[] = "The administrator password is required to disble passwords.";
constexpr char kPasswordFailureTitle[] = "Password failure";
constexpr char kPasswordFailureText[] = "Incorrect password.\r\n\r\nTry again?";
constexpr char kEraseTitle[] = "Erase unit data?";
constexpr char kEraseText[] =
    "Clearing the unit's data will erase all collected data form the unit and it cannot be retrieved!\r\nPlease be "
    "sure you have downloaded the data from your unit before you clear it.\r\n\r\nAre you sure you would like to "
    "clear the unit's data now?";

// Passwords go to the unit as at most 19 characters of the block's text field.
constexpr std::size_t kPasswordFieldChars = 19;

// A positive port number is shown as "COMn", so 3 gives "COM3"; zero or a negative number falls
// back to the path the thread reported.
QString PortName(std::int32_t number, const std::string& path) {
  return number > 0 ? QStringLiteral("COM%1").arg(number) : FromPath(path);
}

// Gives the slot in deviceFrames_ for a frame kind; the return after the switch sends a value
// outside the listed kinds to the unrecognised frame's slot 3.
int FrameIndex(DeviceFrameKind kind) {
  switch (kind) {
    case DeviceFrameKind::Automatic: return 0;
    case DeviceFrameKind::TurningMovement: return 1;
    case DeviceFrameKind::Generic: return 2;
    case DeviceFrameKind::Unrecognised: return 3;
  }
  return 3;
}

}  // namespace

// Rebuilds the port combo box and the "Connect To" submenu from the application's port list in the
// same order, each entry remembering its own number. The first port becomes the selection; with no
// ports selectedPort_ is 0 and the combo has no current item, so ButtonConnectClick refuses to
// connect.
void TMainForm::FillPorts() {
  const ComPortList& ports = app_.commOptions.ports;
  connectionBar_->ports->clear();
  menuConnectTo_->clear();
  for (std::int32_t number : ports.numbers) {
    const QString name = QStringLiteral("COM%1").arg(number);
    connectionBar_->ports->addItem(name, number);
    QAction* entry = menuConnectTo_->addAction(name);
    connect(entry, &QAction::triggered, this, [this, number] { MenuConnectToClick(number); });
  }
  selectedPort_ = ports.numbers.empty() ? 0 : ports.numbers.front();
  connectionBar_->ports->setCurrentIndex(ports.numbers.empty() ? -1 : 0);
  ShowConnectedControls(false);
}

// The combo sends -1 while it is cleared, which leaves selectedPort_ as it was; FillPorts sets it
// itself afterwards.
void TMainForm::ComboPortsChange(int index) {
  if (index >= 0) selectedPort_ = connectionBar_->ports->itemData(index).toInt();
}

// An empty port string makes the application scan every port, while digits name one port. The
// window counts as busy and keeps handling events while it waits for the connection attempt. Only
// a zero result means the thread was created.
int TMainForm::ConnectTo(const std::string& port) {
  Busy busy(*this);
  int result = 1;
  RunWhileWindowWaits([&] { result = app_.Connect(port); });
  threadCreated_ = result == 0;
  return result;
}

// Nothing happens without a thread, so this can be called whatever the connection state.
void TMainForm::DisconnectThread() {
  if (!threadCreated_) return;
  Busy busy(*this);
  // Pending notifications of the ending thread are handled while it is waited for.
  RunWhileWindowWaits([&] { app_.Disconnect(); });
  threadCreated_ = false;
}

// While the thread runs, the button offers "Disconnect" and the port submenu and auto-detect are
// disabled, so only one connection exists at a time.
void TMainForm::ShowConnectedControls(bool threadRunning) {
  connectionBar_->connectButton->setText(threadRunning ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
  actionDisconnect_->setEnabled(threadRunning);
  menuConnectTo_->setEnabled(!threadRunning);
  actionAutoDetect_->setEnabled(!threadRunning);
  UpdateActions();
}

// Refused while a scan, a connection or other work is under way. scanning_ stays set for the whole
// attempt so that ButtonConnectClick ignores the button meanwhile.
void TMainForm::MenuAutoDetectClick() {
  if (scanning_ || threadCreated_ || busy()) return;
  scanning_ = true;
  SetStatus(1, QString());
  const int result = ConnectTo(std::string());
  scanning_ = false;
  if (result != 0) {
    SetStatus(1, QString::fromLatin1(kNoDeviceText));
    UpdateActions();
    return;
  }
  ShowConnectedControls(true);
}

// The checks run in a fixed order: a command still waiting, then a running scan, then an existing
// connection (which is closed), and only then a new connection to the selected port.
void TMainForm::ButtonConnectClick() {
  if (commandRunning_ >= 0) {
    // A command still waits for the unit: withdraw it and stop a download, then disconnect once
    // the wait has ended.
    disconnectPending_ = true;
    // Raising abort stops a download in progress, and withdrawing ends the window's wait;
    // RunUnitCommand then sees disconnectPending_ and disconnects.
    app_.commandBlock.Raise(cmd::kAbort);
    app_.WithdrawCommand(commandRunning_);
    return;
  }
  if (scanning_) return;
  if (threadCreated_) {
    DisconnectThread();
    ShowConnectedControls(false);
    return;
  }
  // selectedPort_ is 0 when the list held no ports, so nothing is opened.
  if (busy() || selectedPort_ <= 0) return;
  if (ConnectTo(std::to_string(selectedPort_)) == 0) {
    ShowConnectedControls(true);
  } else {
    SetStatus(1, QStringLiteral("COM%1 could not be opened.").arg(selectedPort_));
  }
}

// The combo box follows the menu choice when the port is listed, and the click then takes the same
// path as the connect button.
void TMainForm::MenuConnectToClick(std::int32_t port) {
  const int index = connectionBar_->ports->findData(port);
  if (index >= 0) connectionBar_->ports->setCurrentIndex(index);
  selectedPort_ = port;
  ButtonConnectClick();
}

void TMainForm::TimerOperatorTimeoutTimer() {
  // Stopping first makes the timer fire once per timeout. While the window is busy it is re-armed
  // to try again one interval later, and otherwise the connect button's path disconnects the
  // thread.
  operatorTimeoutTimer_->stop();
  // The thread has ended by itself; the connect button destroys it and offers "Connect" again.
  if (busy()) {
    operatorTimeoutTimer_->start();
    return;
  }
  ButtonConnectClick();
}

void TMainForm::HideDeviceFrames() {
  for (DeviceFrame* f : deviceFrames_) f->hide();
}

// Button visibility and menu enabling follow the same four flags, so an empty set such as {} hides
// and disables all of them.
void TMainForm::SetUnitCommands(const UnitCommandSet& c) {
  buttonClear_->setVisible(c.clear);
  buttonDownload_->setVisible(c.download);
  buttonLive_->setVisible(c.live);
  buttonConfigure_->setVisible(c.configure);
  actionClear_->setEnabled(c.clear);
  actionDownload_->setEnabled(c.download);
  actionLive_->setEnabled(c.live);
  actionConfigure_->setEnabled(c.configure);
}

void TMainForm::ClearCommandBlock() {
  // Every entry from 0 to kSize-1 is cleared, so requests raised on one connection, such as the
  // automatic login, do not carry over to the next.
  for (int entry = 0; entry < static_cast<int>(CommandBlock::kSize); ++entry) app_.commandBlock.Clear(entry);
}

// unitShown_ becomes false, which makes the unit command handlers below return without doing
// anything until the unit's information is read again.
void TMainForm::ShowNotConnected() {
  HideDeviceFrames();
  notConnected_->show();
  progressPanel_->hide();
  SetUnitCommands({});
  actionCommAdvanced_->setEnabled(false);
  ClearCommandBlock();
  unitShown_ = false;
}

void TMainForm::CommPortOpened(std::int32_t portNumber, const std::string& path) {
  SetStatus(0, PortName(portNumber, path) + QStringLiteral(" Opened"));
}

void TMainForm::CommPortClosed(std::int32_t portNumber, const std::string& path) {
  SetStatus(0, PortName(portNumber, path) + QStringLiteral(" Closed"));
}

void TMainForm::CommDeviceConnected() {
  SetStatus(1, QStringLiteral("Device Connected"));
  notConnected_->hide();
  progressPanel_->hide();
}

void TMainForm::CommThreadEnded() {
  ShowNotConnected();
  // The user let the unit go: its notices go as after a lost unit.
  if (firmwarePanel_->isVisible() || unitProblemPanel_->isVisible()) messagePanelTimer_->start();
}

// A timed-out disconnect shows the operator-timeout title and starts the timeout timer, which
// later disconnects through the connect button. Visible firmware or unit-problem notices are
// scheduled for removal by the message panel timer.
void TMainForm::CommDeviceDisconnected(bool timedOut) {
  SetStatus(1, QStringLiteral("Device Disconnected"));
  HideDeviceFrames();
  configPanel_->hide();
  if (timedOut) {
    notConnected_->title->setText(QString::fromLatin1(kOperatorTimedOutText));
    notConnected_->title->show();
    operatorTimeoutTimer_->start();
  } else {
    notConnected_->title->hide();
  }
  ShowNotConnected();
  if (firmwarePanel_->isVisible() || unitProblemPanel_->isVisible()) messagePanelTimer_->start();
}

void TMainForm::CommDeviceInfoReady(const DeviceData& unit) {
  // Stopping the timer keeps notices that an earlier disconnect had scheduled for removal, now
  // that a unit is back.
  messagePanelTimer_->stop();
  // Dates are day-first when the preference asks for it or when metric units are chosen.
  const bool dayFirst = app_.preferences.dayFirstDates != 0 || app_.preferences.metric();
  shownUnit_ = DescribeUnit(unit, dayFirst);
  unitShown_ = true;
  SetStatus(1, QStringLiteral("Device Info Read Successfully"));
  // The dwell row and the password area are hidden first and shown again only when the newly read
  // unit supports them.
  configuration_->dwellRow->hide();
  configuration_->passwordArea->hide();

  HideDeviceFrames();
  notConnected_->hide();
  notConnected_->title->hide();
  DeviceFrame* frame = deviceFrames_[static_cast<std::size_t>(FrameIndex(shownUnit_.frame))];
  frame->Show(shownUnit_);
  frame->show();
  SetUnitCommands(shownUnit_.commands);

  configuration_->dwellRow->setVisible(shownUnit_.dwellShown);
  if (shownUnit_.passwordsShown) {
    configuration_->passwordArea->show();
    // The thread may log in by itself with the default unit password of the preferences.
    app_.commandBlock.Raise(cmd::kAutoLogin);
    // The default password is cut to the 19 characters the unit takes, so a 25-character
    // preference sends only its first 19.
    app_.commandBlock.SetDefaultPassword(app_.preferences.defaultUnitPassword.substr(0, kPasswordFieldChars));
    configuration_->ShowPasswords(shownUnit_.passwordsEnabled);
  }
  // Exactly one of the two is visible: the tables frame replaces the configuration frame for units
  // that use tables as their configuration.
  configuration_->setVisible(!shownUnit_.tablesAsConfiguration);
  tables_->setVisible(shownUnit_.tablesAsConfiguration);

  // The firmware offer is given the raw unit data rather than the description in shownUnit_.
  ShowFirmwareOffer(unit);
  ShowUnitProblemNotice();
}

void TMainForm::CommStatusText(const std::string& text) { SetStatus(1, FromSystemText(text)); }

void TMainForm::CommDownloadStarted() {
  progress_->caption->setText(QStringLiteral("Downloading Data..."));
  progress_->SetProgress(0);
  progress_->detail->clear();
  progress_->statusLine->setText(QStringLiteral("Download Started."));
  progress_->abort->show();
  progressPanel_->setWindowTitle(QStringLiteral("Progress"));
  progressPanel_->show();
  progressPanel_->raise();
}

void TMainForm::CommDownloadProgress(const DownloadProgress& p) {
  // Integer percent, e.g. 37 of 200 pages gives 3700/200 = 18; a total of 0 shows 0 instead of
  // dividing by zero.
  const int percent = p.pagesTotal == 0 ? 0 : static_cast<int>(p.pagesDone * 100 / p.pagesTotal);
  progress_->SetProgress(percent);
  // The page count shows the page being fetched, pagesDone+1, so the example reads "(38 of 200
  // pages)".
  QString text = QStringLiteral("Block %1, Page %2 (%3 of %4 pages)")
                     .arg(p.block)
                     .arg(p.page)
                     .arg(p.pagesDone + 1)
                     .arg(p.pagesTotal);
  // Retries are counted from the second try, so retry 3 is shown as "Retry 2" and a first try
  // shows nothing.
  if (p.retry > 1) text += QStringLiteral(", Retry %1").arg(p.retry - 1);
  progress_->detail->setText(text);
}

void TMainForm::CommDownloadFailed(const std::string& text) {
  progress_->statusLine->setText(FromSystemText(text));
  // Once the download has failed there is nothing left to abort.
  progress_->abort->hide();
}

void TMainForm::CommDownloadComplete(DeviceData& /*unit*/) {
  // The application's download study takes the record over once this returns; the rest of the
  // hand-over follows when the command has ended (ButtonDownloadDataClick).
  progress_->SetProgress(100);
  progress_->statusLine->setText(QStringLiteral("Download Complete."));
  progress_->caption->setText(QStringLiteral("Download Complete"));
  progress_->abort->hide();
}

void TMainForm::CommLiveStarted() {
  live_->Clear();
  live_->state->setText(QStringLiteral("Live data from the unit:"));
  livePanel_->show();
  livePanel_->raise();
}

void TMainForm::CommLiveValuesChanged(const DeviceData& unit) {
  // A unit that reports 0 channels is shown with 2.
  const int channels = unit.status.channelCount != 0 ? unit.status.channelCount : 2;
  live_->ShowValues(unit.liveValues, channels, app_.preferences.liveDataList != 0);
}

void TMainForm::CommLiveEnded() { live_->state->setText(QStringLiteral("Live data stopped.")); }

void TMainForm::CommTablesRead(const DeviceData& unit) { tables_->ShowTables(unit); }

// Only one command runs at a time; without a thread, or with a command already waiting, it returns
// kInvalidArgument. commandRunning_ marks the entry so that ButtonConnectClick can withdraw it
// during the wait.
int TMainForm::RunUnitCommand(int entry) {
  if (!threadCreated_ || commandRunning_ >= 0) return comm::kInvalidArgument;
  Busy busy(*this);
  commandRunning_ = entry;
  int result = comm::kInvalidArgument;
  RunWhileWindowWaits([&] {
    // A command withdrawn before the thread took it up reads as failed, not as the result of
    // the command before it.
    app_.commandResult.Set(comm::kInvalidArgument);
    result = app_.RunUnitCommand(entry);
  });
  commandRunning_ = -1;
  // A disconnect requested during the wait is carried out here, and the command's result is
  // replaced by kInvalidArgument.
  if (disconnectPending_) {
    disconnectPending_ = false;
    result = comm::kInvalidArgument;
    DisconnectThread();
    ShowConnectedControls(false);
  }
  return result;
}

// Only a kLocked result with prompting allowed leads to the prompt. It repeats until the user
// cancels, the thread is gone, or the text passes as the working password. The command then runs
// once more whatever happened, so a cancel returns that run's result.
int TMainForm::RunUnitCommandWithPrompt(int entry, bool promptAllowed) {
  int result = RunUnitCommand(entry);
  if (!promptAllowed || result != comm::kLocked) return result;
  for (;;) {
    std::optional<std::string> password = dialogs_.AskPassword(kUnitPasswordNote, kPasswordLabel);
    if (!password || !threadCreated_) break;
    if (RunWithPasswordText(*password, cmd::kCheckWorkingPassword) == comm::kSuccess) {
      // Logged in by hand: no more automatic logins on this connection.
      app_.commandBlock.Clear(cmd::kAutoLogin);
      break;
    }
  }
  return RunUnitCommand(entry);
}

int TMainForm::RunWithPasswordText(const std::string& text, int entry) {
  // Every password byte is cleared first so that a shorter password keeps no tail of a longer
  // earlier one.
  for (int i = 0; i < cmd::kPasswordTextBytes; ++i) app_.commandBlock.Clear(cmd::kPasswordText + i);
  app_.commandBlock.SetPasswordText(TrimBlanksAndControls(text).substr(0, kPasswordFieldChars));
  return RunUnitCommand(entry);
}

// Unless adminOnly is set, the same text is tried as the working password and then as the
// administrator password. A failure asks whether to try again, and a "no", a cancel or a lost
// thread returns false.
bool TMainForm::CheckCurrentPassword(const char* note, bool adminOnly) {
  for (;;) {
    std::optional<std::string> password = dialogs_.AskPassword(note, kPasswordLabel);
    if (!password || !threadCreated_) return false;
    int result = RunWithPasswordText(*password, adminOnly ? cmd::kCheckAdminPassword : cmd::kCheckWorkingPassword);
    if (result != comm::kSuccess && !adminOnly) result = RunWithPasswordText(*password, cmd::kCheckAdminPassword);
    if (result == comm::kSuccess) return true;
    if (!dialogs_.AskYesNo(kPasswordFailureTitle, kPasswordFailureText, PromptKind::Warning)) return false;
  }
}

// Leave does nothing. Enable sets the administrator password and then the working one without
// asking for a current password, while every other change checks a current password first.
void TMainForm::SavePasswordChoice(PasswordChoice choice, const std::string& working, const std::string& admin) {
  switch (choice) {
    case PasswordChoice::Leave:
      return;
    case PasswordChoice::ChangeWorking:
      if (CheckCurrentPassword(kEitherPasswordNote, false)) RunWithPasswordText(working, cmd::kSetWorkingPassword);
      return;
    case PasswordChoice::ChangeAdmin:
      // The new administrator password is typed into the one new-password field.
      if (CheckCurrentPassword(kAdminBeforeChangeNote, true)) RunWithPasswordText(working, cmd::kSetAdminPassword);
      return;
    case PasswordChoice::Disable:
      // A unit without passwords has both of them empty.
      if (CheckCurrentPassword(kAdminToDisableNote, true)) {
        RunWithPasswordText(std::string(), cmd::kSetWorkingPassword);
        RunWithPasswordText(std::string(), cmd::kSetAdminPassword);
      }
      return;
    case PasswordChoice::Enable:
      RunWithPasswordText(admin, cmd::kSetAdminPassword);
      RunWithPasswordText(working, cmd::kSetWorkingPassword);
      return;
  }
}

void TMainForm::CloseLiveView() {
  // Clearing the live-on and pause entries ends the thread's live request as well as hiding the
  // panel.
  livePanel_->hide();
  app_.commandBlock.Clear(cmd::kLiveOn);
  app_.commandBlock.Clear(cmd::kPause);
}

// Only the abort flag is raised; the communications thread acts on it.
void TMainForm::ButtonAbortClick() { app_.commandBlock.Raise(cmd::kAbort); }

void TMainForm::ButtonClearUnitDataClick() {
  if (busy() || !unitShown_ || !shownUnit_.commands.clear) return;
  if (!dialogs_.AskYesNo(kEraseTitle, kEraseText, PromptKind::Warning)) return;
  CloseLiveView();
  const int result = RunUnitCommandWithPrompt(cmd::kResetUnit, true);
  // A locked result is not reported, because the user has already gone through the password
  // prompt.
  if (result != comm::kSuccess && result != comm::kLocked) {
    SetStatus(1, QStringLiteral("Clearing the unit's data failed (result %1).").arg(result));
  }
}

void TMainForm::ButtonShowLiveClick() {
  if (busy() || !unitShown_ || !shownUnit_.commands.live) return;
  // The live button toggles: when live data is showing, it closes the view instead of starting it
  // again.
  if (livePanel_->isVisible()) {
    CloseLiveView();
    return;
  }
  RunUnitCommandWithPrompt(cmd::kShowLive, true);
}

void TMainForm::ButtonLiveRestartClick() {
  if (busy() || !unitShown_) return;
  RunUnitCommandWithPrompt(cmd::kShowLive, true);
}

void TMainForm::ShowConfigurationTarget() {
  configuration_->setVisible(!shownUnit_.tablesAsConfiguration);
  tables_->setVisible(shownUnit_.tablesAsConfiguration);
  configPanel_->show();
  configPanel_->raise();
}

// For the configuration frame, the fields are filled from the unit as last read: its trimmed site
// id and its dwell. For a tables unit, the tables are read from it at once.
void TMainForm::ButtonConfigureUnitClick() {
  if (busy() || !unitShown_ || !shownUnit_.commands.configure) return;
  CloseLiveView();
  if (!shownUnit_.tablesAsConfiguration) {
    configuration_->unitId->setText(FromSystemText(shownUnit_.siteId).trimmed());
    configuration_->dwell->setText(QString::number(shownUnit_.dwell));
  }
  ShowConfigurationTarget();
  if (shownUnit_.tablesAsConfiguration) ButtonReadTablesClick();
}

void TMainForm::ButtonSaveConfigurationClick() {
  if (busy() || !unitShown_) return;
  // Every write makes the thread read the unit again, which refreshes the frame; what the user
  // chose is taken first.
  const PasswordChoice choice = configuration_->choice();
  const std::string newPassword = ToSystemText(configuration_->newPassword->text());
  const std::string newAdminPassword = ToSystemText(configuration_->newAdminPassword->text());
  // The dwell is clamped, and the clamped value is written back so that the field shows what will
  // be sent.
  const int dwell = ClampDwell(configuration_->dwell->text().toStdString());
  configuration_->dwell->setText(QString::number(dwell));
  DeviceData& settings = app_.settingsStudy;
  settings.identity.unitId.Set(ToSystemText(configuration_->unitId->text().trimmed()));
  // A unit whose dwell row is hidden gets its own dwell back unchanged.
  settings.status.unitDwell = static_cast<std::uint8_t>(shownUnit_.dwellShown ? dwell : shownUnit_.dwell);
  // Read before the writes for the same reason as the choice, since each write refreshes
  // shownUnit_.
  const bool passwords = shownUnit_.passwordsShown;
  // The id is written first and the dwells only after it succeeds. Password changes follow only
  // when every write succeeded.
  int result = RunUnitCommandWithPrompt(cmd::kWriteId, true);
  if (result == comm::kSuccess && shownUnit_.dwellShown) result = RunUnitCommandWithPrompt(cmd::kWriteDwells, true);
  if (result != comm::kSuccess) {
    SetStatus(1, QStringLiteral("The unit's settings could not be written (result %1).").arg(result));
    return;
  }
  if (passwords) SavePasswordChoice(choice, newPassword, newAdminPassword);
}

void TMainForm::ButtonReadTablesClick() {
  if (busy() || !unitShown_) return;
  RunUnitCommandWithPrompt(cmd::kReadTables, true);
}

void TMainForm::ButtonWriteTablesClick() {
  if (busy() || !unitShown_) return;
  // The edited tables are copied into the settings study before the write command runs.
  tables_->TakeTables(app_.settingsStudy);
  RunUnitCommandWithPrompt(cmd::kWriteTables, true);
}

}  // namespace owb
