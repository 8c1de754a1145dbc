// The window's connection workflow against the simulated counter: the port list, scanning
// without a counter, connecting and identifying, the unit's frame and commands by device kind,
// the download with its progress handed to processing, an empty download, clearing, live data,
// the configuration frame, the password form, the operator time-out and disconnecting.

#include <pty.h>
#include <unistd.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QThread>

#include <atomic>
#include <thread>

#include "comms/command_block.h"
#include "gui/comm_bridge.h"
#include "gui/device_frames.h"
#include "gui/window_thread.h"
#include "gui_fixture.h"
#include "processing/decode_study.h"
#include "study/study_file.h"

namespace owb::test {
namespace {

constexpr std::uint8_t kPageReadLead = 0x40;  // the newer protocol's data requests (page reads)

// The simulated unit runs but is not connected. Its device and an absent adapter are listed in the
// order given, as COM1 and COM2, whether or not anything is there.
TEST_F(MainWindowTest, StartsNotConnectedWithThePortsOfTheMachine) {
  StartUnit(TrafficUnit());
  StartApp({simulator->devicePath(), "/dev/owb-absent-adapter"});
  OpenWindow();
  auto* ports = Find<QComboBox>("ComboPorts");
  ASSERT_EQ(ports->count(), 2);
  EXPECT_EQ(ports->itemText(0), "COM1");
  EXPECT_EQ(ports->itemText(1), "COM2");
  EXPECT_EQ(ports->currentIndex(), 0);
  EXPECT_EQ(Find<QMenu>("MenuConnectTo")->actions().size(), 2);
  EXPECT_EQ(Find<QPushButton>("ButtonConnect")->text(), "Connect");
  EXPECT_FALSE(Find<QAction>("MenuDisconnect")->isEnabled());
  EXPECT_TRUE(Find<QAction>("MenuAutoDetect")->isEnabled());
  EXPECT_TRUE(Shown("NotConnectedFrame"));
  // Before a connection, none of the four unit commands is offered as a button, and none of the
  // matching menu entries is enabled.
  for (const char* b : {"ButtonClearUnitData", "ButtonDownload", "ButtonShowLive", "ButtonConfigureUnit"}) {
    EXPECT_FALSE(Offered(b)) << b;
  }
  for (const char* a : {"MenuClearUnitData", "MenuDownloadData", "MenuShowLive", "MenuConfigureUnit", "MenuCommAdvanced"}) {
    EXPECT_FALSE(Find<QAction>(a)->isEnabled()) << a;
  }
  EXPECT_TRUE(Panel("CommunicationsPanel")->isVisible());
  EXPECT_EQ(Panel("CommunicationsPanel")->windowTitle(), "Communications");
}

TEST_F(MainWindowTest, ScanWithoutACounterLeavesConnect) {
  // A port where nothing answers.
  int master = -1;
  int slave = -1;
  // A pseudo terminal gives a real tty on which nothing answers. The 20 ms read timeouts let the
  // scan give up quickly.
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  StartApp({ttyname(slave)});
  app->commOptions.link.timeouts.readTotalConstant = 20;
  app->commOptions.link.timeouts.readInterval = 20;
  OpenWindow();
  Click("ButtonAutoDetect");
  EXPECT_TRUE(WaitForStatus("All ports scanned, no device detected.")) << Status().toStdString();
  EXPECT_EQ(Find<QPushButton>("ButtonConnect")->text(), "Connect");
  EXPECT_TRUE(Find<QAction>("MenuAutoDetect")->isEnabled());
  EXPECT_FALSE(app->IsConnected());
  // Both ends of the pseudo terminal are closed only after the window is done with the port.
  close(slave);
  close(master);
}

TEST_F(MainWindowTest, ScanFindsTheUnitAndDisconnectRestoresConnect) {
  StartWithUnit(TrafficUnit());
  Trigger("MenuAutoDetect");
  // Once the unit is found, the scan entries are disabled and the connect button turns into
  // Disconnect. The status line shows the port as opened.
  ASSERT_TRUE(WaitForStatus("Device Info Read Successfully")) << Status().toStdString();
  EXPECT_EQ(Find<QPushButton>("ButtonConnect")->text(), "Disconnect");
  EXPECT_TRUE(Find<QAction>("MenuDisconnect")->isEnabled());
  EXPECT_FALSE(Find<QAction>("MenuAutoDetect")->isEnabled());
  EXPECT_FALSE(Find<QMenu>("MenuConnectTo")->isEnabled());
  EXPECT_EQ(Text("StatusPort"), "COM1 Opened");

  Trigger("MenuDisconnect");
  // Disconnecting finishes asynchronously, so the test waits before checking the restored Connect
  // state.
  ASSERT_TRUE(WaitFor([&] { return !app->IsConnected(); }));
  EXPECT_EQ(Find<QPushButton>("ButtonConnect")->text(), "Connect");
  EXPECT_EQ(Text("StatusPort"), "COM1 Closed");
  EXPECT_TRUE(Shown("NotConnectedFrame"));
  EXPECT_FALSE(Shown("AutomaticCounterFrame"));
  EXPECT_FALSE(Offered("ButtonDownload"));
}

TEST_F(MainWindowTest, ConnectShowsTheUnitWithItsCommands) {
  sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.31");
  // The voltage is given in hundredths, so 285 shows as "2.85V". That level earns the yellow
  // #f3e07a tint, the end-of-life tooltip and the unit-problem panel.
  unit.voltage = 285;  // low: yellow, and the unit-problem notice
  StartWithUnit(unit);
  ConnectAndIdentify();
  EXPECT_TRUE(Shown("AutomaticCounterFrame"));
  EXPECT_FALSE(Shown("NotConnectedFrame"));
  auto* frame = Find<DeviceFrame>("AutomaticCounterFrame");
  EXPECT_EQ(frame->info->serial->text(), "K2100-0042");
  EXPECT_EQ(frame->info->siteId->text(), "ELM ST");
  EXPECT_EQ(frame->info->version->text(), "V2.31");
  EXPECT_EQ(frame->voltage->text(), "2.85V");
  EXPECT_TRUE(frame->voltage->styleSheet().contains("#f3e07a"));
  EXPECT_NE(frame->voltage->toolTip().indexOf("near the end of it's life"), -1);
  // The memory text has the form "<used> of <total>"; only the " of " is checked.
  EXPECT_TRUE(frame->memoryText->text().contains(" of "));
  for (const char* b : {"ButtonClearUnitData", "ButtonDownload", "ButtonShowLive", "ButtonConfigureUnit"}) {
    EXPECT_TRUE(Offered(b)) << b;
  }
  for (const char* a : {"MenuClearUnitData", "MenuDownloadData", "MenuShowLive", "MenuConfigureUnit"}) {
    EXPECT_TRUE(Find<QAction>(a)->isEnabled()) << a;
  }
  EXPECT_TRUE(Panel("UnitProblemPanel")->isVisible());
  EXPECT_EQ(Panel("UnitProblemPanel")->windowTitle(), "WARNING: Unit Problem Detected");
}

TEST_F(MainWindowTest, NotificationsRunOnTheWindowThreadWhileTheirCallerWaits) {
  StartApp();
  OpenWindow();
  GuiCommEvents events(window.get());
  QThread* ranOn = nullptr;
  std::atomic<bool> returned{false};
  bool shownBeforeReturn = false;
  // StatusText is called from a thread other than the window's, the way the communication thread
  // sends notifications.
  std::thread caller([&] {
    RunOnThreadOf(window.get(), [&] { ranOn = QThread::currentThread(); });
    events.StatusText("Download Baud rate: 115200");
    // The notification has been handled by the time the call returns.
    RunOnThreadOf(window.get(), [&] { shownBeforeReturn = Status() == "Download Baud rate: 115200"; });
    returned = true;
  });
  // The main thread waits with WaitFor, not join, so that the window's thread keeps handling
  // events. Calling join directly would block the very thread that the caller's calls wait on.
  ASSERT_TRUE(WaitFor([&] { return returned.load(); }, 10000));
  caller.join();
  EXPECT_EQ(ranOn, window->thread());
  EXPECT_TRUE(shownBeforeReturn);
}

TEST_F(MainWindowTest, DeviceKind6OffersOnlyConfigureWhichOpensTheTables) {
  // This model name brings up the generic frame with only Configure. Configure opens the simulator
  // tables, not the usual configuration frame.
  StartWithUnit(TrafficUnit("HS Simulator 8", "V1.00"));
  ConnectAndIdentify();
  EXPECT_TRUE(Shown("GenericDeviceFrame"));
  EXPECT_TRUE(Offered("ButtonConfigureUnit"));
  EXPECT_FALSE(Offered("ButtonDownload"));
  EXPECT_FALSE(Offered("ButtonShowLive"));
  EXPECT_FALSE(Offered("ButtonClearUnitData"));
  EXPECT_TRUE(Find<QAction>("MenuConfigureUnit")->isEnabled());
  EXPECT_FALSE(Find<QAction>("MenuDownloadData")->isEnabled());

  Click("ButtonConfigureUnit");
  EXPECT_TRUE(Panel("DeviceConfigurationPanel")->isVisible());
  EXPECT_TRUE(Shown("SimulatorTablesFrame"));
  EXPECT_FALSE(Shown("ConfigurationFrame"));
}

TEST_F(MainWindowTest, UnrecognisedAndGenericUnitsOfferNoCommands) {
  // GX2 gets the generic frame and the unknown model gets the unrecognised frame. Neither one
  // offers a unit command.
  for (const char* model : {"QX-UNKNOWN", "GX2"}) {
    SCOPED_TRACE(model);
    StartWithUnit(TrafficUnit(model, "V1.00"));
    ConnectAndIdentify();
    EXPECT_TRUE(Shown(std::string(model) == "GX2" ? "GenericDeviceFrame" : "UnrecognisedDeviceFrame"));
    for (const char* b : {"ButtonClearUnitData", "ButtonDownload", "ButtonShowLive", "ButtonConfigureUnit"}) {
      EXPECT_FALSE(Offered(b)) << b;
    }
    // The window, the application and the simulator are torn down at the end of each pass, so the
    // next model starts from nothing.
    CloseWindow();
    app.reset();
    simulator.reset();
  }
}

TEST_F(MainWindowTest, DownloadShowsProgressAndHandsTheStudyToProcessing) {
  StartWithUnit(TrafficUnit());
  // The unit's memory is copied before connecting, so that the downloaded raw memory can be
  // compared with it afterwards.
  const std::vector<std::uint8_t> memory = simulator->WithUnit([](sim::SimulatedUnit& u) { return u.memory(); });
  ConnectAndIdentify();
  // Pages take a little while, as over a real cable, so the progress can be watched.
  simulator->SetSlowReplyMs(25);
  simulator->InjectFaultOn(kPageReadLead, 'R', sim::Fault::Slow, 100000);
  int progressSeen = 0;
  QTimer watch;
  // Only values strictly between 0 and 100 on a visible progress panel count. The 1 ms timer
  // catches them while Click runs the download.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const int v = Find<QProgressBar>("ProgressBar")->value();
    if (Panel("ProgressPanel")->isVisible() && v > 0 && v < 100) ++progressSeen;
  });
  watch.start(1);
  Click("ButtonDownload");
  // Click returns after the download has been read. Processing waits for the settings panel's
  // Continue.
  watch.stop();
  // The settings screen comes first, with the preferred scheme and layout; "Continue" processes.
  ASSERT_TRUE(WaitFor([&] { return Panel("DataSettingsPanel")->isVisible(); }));
  EXPECT_FALSE(Panel("DataOverviewPanel")->isVisible());
  // Nothing is processed before Continue, and the overview stays hidden until then.
  EXPECT_EQ(app->downloadStudy.processed, 0);
  EXPECT_EQ(Find<QComboBox>("ComboScheme")->currentText(), "FHWA");
  Click("ButtonContinue");
  ASSERT_TRUE(WaitFor([&] { return Panel("DataOverviewPanel")->isVisible(); }));
  EXPECT_FALSE(Panel("DataSettingsPanel")->isVisible());
  EXPECT_EQ(Text("LabelProgressStatus"), "Download Complete.");
  EXPECT_EQ(Text("LabelProgressCaption"), "Download Complete");
  EXPECT_EQ(Text("LabelProgressPercent"), "100%");
  EXPECT_FALSE(Shown("ButtonAbort"));
  EXPECT_GT(progressSeen, 0);
  EXPECT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - Downloaded data");

  // The download study holds the unit's memory, the preferred scheme and layout, processed.
  const DeviceData& study = app->downloadStudy;
  EXPECT_EQ(app->currentStudy, &app->downloadStudy);
  EXPECT_EQ(study.rawMemory, memory);
  EXPECT_EQ(study.schemeName.str(), "FHWA");
  // Two hoses take the lane count of the preferences' two-channel layout and their hose spacing.
  EXPECT_EQ(study.layout.hoseCount, 2);
  EXPECT_EQ(study.layout.laneCount, app->preferences.layout2Channel.lanes);
  EXPECT_EQ(study.layout.lanes[0].spacingCm, app->preferences.hoseSpacingCm);
  // A fresh download counts as unsaved, so `modified` is 1.
  EXPECT_EQ(study.modified, 1);
  EXPECT_GT(study.totals[totals_slot::kVehicles], 100);
  EXPECT_EQ(Text("LabelTotalVehicles").toInt(), study.totals[totals_slot::kVehicles]);
  EXPECT_EQ(Status(), "");
  // The unit's commands are offered again.
  EXPECT_TRUE(Offered("ButtonClearUnitData"));
  EXPECT_TRUE(Offered("ButtonConfigureUnit"));
}

TEST_F(MainWindowTest, AnEmptyDownloadSaysThereIsNoData) {
  sim::SimulatorConfig unit = TrafficUnit();
  // With an empty memory image, the download finishes with the no-data messages and never reaches
  // the settings or overview panels.
  unit.memoryImage.clear();
  StartWithUnit(unit);
  ConnectAndIdentify();
  Click("ButtonDownload");
  ASSERT_TRUE(WaitForStatus("No data to process!"));
  EXPECT_EQ(Text("LabelProgressStatus"), "Download complete.  No data to process!");
  EXPECT_FALSE(Panel("DataOverviewPanel")->isVisible());
}

TEST_F(MainWindowTest, AbortEndsTheDownloadWithTheThreadsMessage) {
  sim::SimulatorConfig unit = TrafficUnit();
  StartWithUnit(unit);
  ConnectAndIdentify();
  // Pages come slowly, so the abort arrives while they are read.
  simulator->SetSlowReplyMs(120);
  simulator->InjectFaultOn(kPageReadLead, 'R', sim::Fault::Slow, 100000);
  QTimer watch;
  // The watcher stops itself before clicking, so Abort is pressed exactly once, as soon as any
  // progress shows.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (Find<QProgressBar>("ProgressBar")->value() > 0) {
      watch.stop();
      Click("ButtonAbort");
    }
  });
  watch.start(5);
  Click("ButtonDownload");
  watch.stop();
  // After the abort, the Abort button is hidden, no overview appears and the download study keeps
  // no memory.
  EXPECT_EQ(Text("LabelProgressStatus"), "Download aborted!");
  EXPECT_FALSE(Shown("ButtonAbort"));
  EXPECT_FALSE(Panel("DataOverviewPanel")->isVisible());
  EXPECT_TRUE(app->downloadStudy.rawMemory.empty());
}

TEST_F(MainWindowTest, ClearUnitDataAsksFirst) {
  StartWithUnit(TrafficUnit());
  ConnectAndIdentify();
  // The first press is answered No, so the unit's memory must still be there. The second press is
  // answered Yes and empties it.
  dialogs.answers = {PromptAnswer::No};
  Click("ButtonClearUnitData");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Erase unit data?");
  EXPECT_EQ(dialogs.asked[0].text,
            "Clearing the unit's data will erase all collected data form the unit and it cannot be retrieved!\r\n"
            "Please be sure you have downloaded the data from your unit before you clear it.\r\n\r\nAre you sure you "
            "would like to clear the unit's data now?");
  EXPECT_FALSE(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.memory().empty(); }));

  dialogs.answers = {PromptAnswer::Yes};
  Click("ButtonClearUnitData");
  EXPECT_TRUE(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.memory().empty(); }));
  // The unit's information is read again and shows the cleared memory.
  ASSERT_TRUE(WaitFor([&] { return Find<QProgressBar>("MemoryBar")->value() == 0; }));
}

TEST_F(MainWindowTest, ShowLiveOpensTheLiveViewAndClosingItEndsLiveMode) {
  StartWithUnit(TrafficUnit());
  ConnectAndIdentify();
  Click("ButtonShowLive");
  ASSERT_TRUE(WaitFor([&] { return Panel("LiveDataPanel")->isVisible(); }));
  EXPECT_EQ(Panel("LiveDataPanel")->windowTitle(), "Live Data View");
  ASSERT_TRUE(WaitFor([&] { return !Text("LabelLiveCount0").isEmpty(); }));
  // Live mode is kept in the command block. After the view closes, neither the live flag nor the
  // pause flag remains set.
  EXPECT_TRUE(app->commandBlock.IsSet(cmd::kLiveOn));
  // The button toggles: a second press closes the view and ends live mode.
  Click("ButtonShowLive");
  EXPECT_FALSE(Panel("LiveDataPanel")->isVisible());
  EXPECT_FALSE(app->commandBlock.IsSet(cmd::kLiveOn));
  EXPECT_FALSE(app->commandBlock.IsSet(cmd::kPause));
}

TEST_F(MainWindowTest, ConfigurationWritesTheIdAndClampsTheDwell) {
  StartWithUnit(TrafficUnit("KD2100", "V2.31"));
  ConnectAndIdentify();
  Click("ButtonConfigureUnit");
  ASSERT_TRUE(Shown("ConfigurationFrame"));
  auto* id = Find<QLineEdit>("EditUnitId");
  auto* dwell = Find<QLineEdit>("EditDwell");
  EXPECT_EQ(id->text(), "ELM ST");
  EXPECT_TRUE(dwell->isVisible());
  EXPECT_EQ(dwell->text(), "30");

  struct Case {
    const char* typed;
    const char* saved;
    std::uint8_t raw;  // the unit's own encoding of the dwell: 256 - 2 x dwell
  };
  // Typed 0 is raised to 1, giving raw 256 - 2 = 254. Typed 200 is lowered to 112, giving raw 256
  // - 224 = 32. The edit shows the clamped value afterwards.
  for (const Case& c : {Case{"0", "1", 254}, Case{"200", "112", 32}}) {
    SCOPED_TRACE(c.typed);
    // The blanks around the id are dropped before it is written, so the unit keeps "OAK AVE".
    id->setText(" OAK AVE ");
    dwell->setText(QString::fromLatin1(c.typed));
    Click("ButtonSaveConfiguration");
    EXPECT_EQ(dwell->text(), c.saved);
    EXPECT_EQ(app->settingsStudy.status.unitDwell, std::atoi(c.saved));
    EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.config().dwellRaw; }), c.raw);
    EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.siteId(); }), "OAK AVE");
  }
}

TEST_F(MainWindowTest, ALockedUnitAsksForThePasswordUntilOneOpensIt) {
  sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.31");
  unit.passwordsEnabled = true;
  unit.workingPassword = "4711";
  unit.adminPassword = "9999";
  StartWithUnit(unit);
  ConnectAndIdentify();
  // The password choice may be visible, or only not explicitly hidden, when the frame itself is
  // not on screen.
  EXPECT_TRUE(Shown("ComboPasswordChoice") || !Find<QWidget>("ComboPasswordChoice")->isHidden());
  // "1234" fails and the form asks again. " 4711 " opens the unit in spite of its blanks, which
  // makes two prompts in all.
  dialogs.passwords = {std::string("1234"), std::string(" 4711 ")};
  Click("ButtonDownload");
  ASSERT_EQ(dialogs.passwordNotes.size(), 2u);  // asked again after the wrong one
  EXPECT_EQ(dialogs.passwordNotes[0],
            "This unit requires password authentication and the default unit password set in \"Preferences\" "
            "failed.  Please enter the password for this unit.");
  EXPECT_EQ(dialogs.passwordLabels[0], "Password:");
  ASSERT_TRUE(WaitFor([&] { return Panel("DataSettingsPanel")->isVisible(); }));
  EXPECT_FALSE(app->downloadStudy.rawMemory.empty());
}

TEST_F(MainWindowTest, LeavingThePasswordFormLeavesTheCommandFailed) {
  sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.31");
  unit.passwordsEnabled = true;
  unit.workingPassword = "4711";
  unit.adminPassword = "9999";
  StartWithUnit(unit);
  ConnectAndIdentify();
  // With prompting, the form is shown once and, with no password queued, is left. Without
  // prompting, no form is shown. Both calls return the same 121.
  EXPECT_EQ(window->RunUnitCommandWithPrompt(cmd::kDownload, true), 121);
  EXPECT_EQ(dialogs.passwordNotes.size(), 1u);
  EXPECT_EQ(window->RunUnitCommandWithPrompt(cmd::kDownload, false), 121);
  EXPECT_EQ(dialogs.passwordNotes.size(), 1u);  // not asked without prompting
}

TEST_F(MainWindowTest, ChangingTheWorkingPasswordAsksForTheCurrentOneAgainAfterAWrongOne) {
  sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.31");
  unit.passwordsEnabled = true;
  unit.workingPassword = "4711";
  unit.adminPassword = "9999";
  StartWithUnit(unit);
  // Because the default password is right, connecting needs no prompt. The only prompts come from
  // saving the new working password.
  app->preferences.defaultUnitPassword = "4711";  // the thread logs in by itself
  ConnectAndIdentify();
  Click("ButtonConfigureUnit");
  EXPECT_EQ(Text("LabelPasswordState"), "Enabled");
  auto* choice = Find<QComboBox>("ComboPasswordChoice");
  choice->setCurrentIndex(choice->findText("Change working password"));
  Find<QLineEdit>("EditNewPassword")->setText("2468");
  // "0000" fails and the Yes answers "Try again?". The administrator password "9999" is then
  // accepted, and the unit stores "2468".
  dialogs.passwords = {std::string("0000"), std::string("9999")};  // wrong, then the admin one
  dialogs.answers = {PromptAnswer::Yes};                              // try again
  Click("ButtonSaveConfiguration");
  ASSERT_EQ(dialogs.passwordNotes.size(), 2u);
  EXPECT_EQ(dialogs.passwordNotes[0],
            "The current working password or the administrator password is required to save these settings.  You "
            "may enter either one below.");
  ASSERT_TRUE(dialogs.WasAsked("Password failure"));
  EXPECT_EQ(dialogs.asked.back().text, "Incorrect password.\r\n\r\nTry again?");
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.config().workingPassword; }), "2468");
}

TEST_F(MainWindowTest, TheOperatorTimeOutReturnsToConnect) {
  StartUnit(TrafficUnit());
  StartApp({simulator->devicePath()});
  // A 1.5 second operator time-out ends the connection after identification without any action
  // from the test.
  app->commOptions.operatorTimeoutMs = 1500;
  OpenWindow();
  ConnectAndIdentify();
  ASSERT_TRUE(WaitFor([&] { return Text("LabelNotConnectedTitle") == "Operator Timed Out" &&
                                   Shown("LabelNotConnectedTitle"); }));
  EXPECT_EQ(Status(), "Device Disconnected");
  // Half a second later the ended thread is gone and "Connect" is offered again.
  ASSERT_TRUE(WaitFor([&] { return Find<QPushButton>("ButtonConnect")->text() == "Connect"; }));
  EXPECT_FALSE(app->IsConnected());
  EXPECT_TRUE(Find<QAction>("MenuAutoDetect")->isEnabled());
  EXPECT_FALSE(Offered("ButtonDownload"));
  EXPECT_TRUE(Shown("LabelNotConnectedTitle"));
}

TEST_F(MainWindowTest, AUnitThatGoesAwayShowsDeviceDisconnected) {
  StartWithUnit(TrafficUnit());
  ConnectAndIdentify();
  // Unplugging shows the not-connected frame without the time-out title. The connect button still
  // reads Disconnect, because the thread keeps polling until the unit answers again.
  simulator->SetUnplugged(true);
  ASSERT_TRUE(WaitForStatus("Device Disconnected"));
  EXPECT_TRUE(Shown("NotConnectedFrame"));
  EXPECT_FALSE(Shown("LabelNotConnectedTitle"));
  EXPECT_FALSE(Offered("ButtonDownload"));
  // The thread still runs and finds the unit again when it answers.
  EXPECT_EQ(Find<QPushButton>("ButtonConnect")->text(), "Disconnect");
  simulator->SetUnplugged(false);
  EXPECT_TRUE(WaitForStatus("Device Info Read Successfully"));
}

TEST_F(MainWindowTest, ClosingTheWindowDisconnectsTheUnit) {
  StartWithUnit(TrafficUnit());
  ConnectAndIdentify();
  ASSERT_TRUE(app->IsConnected());
  CloseWindow();
  // Closing the window disconnects and also removes the communication listener.
  EXPECT_FALSE(app->IsConnected());
  EXPECT_EQ(app->commListener, nullptr);
}

}  // namespace
}  // namespace owb::test
