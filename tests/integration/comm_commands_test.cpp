// The unit commands of the communications thread against a simulated counter: the order in
// which raised commands run, dwells, passwords, tables (also on a locked unit), reading the
// unit information again, clearing the unit and the firmware entry.

#include "comm_thread_fixture.h"
#include "comms/firmware_update.h"
#include "platform/system_clock.h"

namespace owb::test {
namespace {

using sim::SimMemory;

// The steady clock, counting the sleeps that start each pass of the thread's loop. Once the
// unit is connected nothing else on the thread sleeps.
class PassCountingClock : public SteadyClock {
 public:
  void SleepMs(std::uint32_t ms) override {
    ++sleeps_;
    SteadyClock::SleepMs(ms);
  }
  int sleeps() const { return sleeps_; }

 private:
  std::atomic<int> sleeps_{0};
};

// The thread on the counting clock; the clock outlives the thread, which the base's TearDown
// stops.
class CommThreadPassTest : public CommThreadTest {
 protected:
  void SetUp() override { clock = &passes; }
  // The thread looks at the pause entry only at the top of its loop. Two more sleeps than now
  // means that a whole pass has begun after the entry changed and gone past that look.
  bool WaitForWholePass() {
    const int now = passes.sleeps();
    return WaitFor([&] { return passes.sleeps() >= now + 2; });
  }

  PassCountingClock passes;
};

TEST_F(CommThreadPassTest, RaisedCommandsRunOneAtATimeInTheirFixedOrder) {
  sim::SimulatorConfig unit = Unit(SimMemory::Flash, 528 * 2);
  unit.adminPassword = "9999";
  Start(unit);
  ASSERT_EQ(Run(cmd::kReadDeviceInfo), 0);
  // While the pause entry is up the thread does nothing, so every command below is waiting
  // when it is lowered again.
  app->commandBlock.Raise(cmd::kPause);
  ASSERT_TRUE(WaitForWholePass());
  app->settingsStudy.identity.unitId.Set("Oak Avenue");
  for (int entry : {cmd::kReadDeviceInfo, cmd::kCheckAdminPassword, cmd::kWriteId, cmd::kRefresh, cmd::kResetUnit})
    app->commandBlock.Raise(entry);
  app->commandBlock.SetPasswordText("9999");
  ASSERT_TRUE(WaitForWholePass());
  EXPECT_EQ(CommandLines().size(), 1u) << "commands ran during the pause";
  app->commandBlock.Clear(cmd::kPause);
  ASSERT_TRUE(WaitFor([&] {
    for (int entry : {cmd::kReadDeviceInfo, cmd::kCheckAdminPassword, cmd::kWriteId, cmd::kRefresh, cmd::kResetUnit})
      if (app->commandBlock.IsSet(entry)) return false;
    return true;
  }));
  // Refresh runs first and writes no log line.
  const std::vector<std::string> expected = {
      "Command: Read device info successful.", "Command: Reset unit successful.", "Command: Write ID successful.",
      "Command: Check admin password successful.", "Command: Read device info successful."};
  EXPECT_EQ(CommandLines(), expected);
}

TEST_F(CommThreadTest, WriteDwellsSendsOnlyAChangedDwellTheUnitCanTake) {
  Start(Unit(SimMemory::Flash, 100));
  ASSERT_EQ(app->ReadUnitInfo(), 0);
  ASSERT_EQ(app->unitInfo.status.unitDwell, 30);  // the unit's 0xC4

  // Unchanged: nothing sent, nothing logged.
  EXPECT_EQ(Run(cmd::kWriteDwells), 0);
  EXPECT_EQ(Seen(kDataLead, 'd'), 0u);
  EXPECT_FALSE(Logged("Command: Write dwells successful."));

  app->settingsStudy.status.unitDwell = 40;
  EXPECT_EQ(Run(cmd::kWriteDwells), 0);
  ASSERT_EQ(Seen(kDataLead, 'd'), 1u);
  EXPECT_EQ(SeenFrames(kDataLead, 'd')[0].payload, sim::Bytes{256 - 2 * 40});
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.dwellRaw(); }), 256 - 2 * 40);
  EXPECT_TRUE(Logged("Command: Write dwells successful."));
  // Reading the unit information again shows the new dwell.
  ASSERT_EQ(app->ReadUnitInfo(), 0);
  EXPECT_EQ(app->unitInfo.status.unitDwell, 40);
  EXPECT_TRUE(Logged("Command: Read device info successful."));

  // A dwell this model cannot take is refused before anything is sent.
  app->settingsStudy.status.unitDwell = 113;
  EXPECT_EQ(Run(cmd::kWriteDwells), comm::kInvalidArgument);
  EXPECT_EQ(Seen(kDataLead, 'd'), 1u);
  EXPECT_TRUE(Logged("Command: Write dwells failed."));
}

TEST_F(CommThreadTest, PasswordCommandsCheckAndChangeEachLevel) {
  Start(LockedUnit());
  struct Step {
    int entry;
    const char* text;
    int result;
    const char* line;
  };
  const Step steps[] = {
      // A locked unit keeps its passwords.
      {cmd::kSetWorkingPassword, "1234", comm::kLocked, "Command: Set working password failed."},
      {cmd::kCheckWorkingPassword, "wrong", comm::kNak, "Command: Check working password failed."},
      {cmd::kCheckAdminPassword, "9999", 0, "Command: Check admin password successful."},
      {cmd::kSetWorkingPassword, "1234", 0, "Command: Set working password successful."},
      {cmd::kSetAdminPassword, "abcd", 0, "Command: Set admin password successful."},
      {cmd::kCheckWorkingPassword, "1234", 0, "Command: Check working password successful."},
      {cmd::kCheckAdminPassword, "9999", comm::kNak, "Command: Check admin password failed."},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    EXPECT_EQ(RunWithText(step.entry, step.text), step.result);
    EXPECT_EQ(CommandLines().back(), step.line);
  }
  const auto passwords = simulator->WithUnit([](sim::SimulatedUnit& u) {
    return std::make_pair(u.config().workingPassword, u.config().adminPassword);
  });
  EXPECT_EQ(passwords.first, "1234");
  EXPECT_EQ(passwords.second, "abcd");
}

// Rows the unit does not hold yet: the simulated unit fills row r with the value r.
void FillSettingsTables(DeviceData& settings) {
  for (std::size_t row = 0; row < settings.patternTable.size(); ++row)
    settings.patternTable[row].fill(static_cast<std::uint8_t>(0xA0 + row));
  for (std::size_t row = 0; row < settings.vehicleTable.size(); ++row)
    settings.vehicleTable[row].fill(static_cast<std::uint8_t>(0x50 + row));
}

TEST_F(CommThreadTest, TablesAreReadAndWrittenWhole) {
  Start(Unit(SimMemory::Flash, 100));
  EXPECT_EQ(Run(cmd::kReadTables), 0);
  EXPECT_TRUE(Logged("Command: Read tables successful."));
  {
    std::lock_guard lock(listener.mutex);
    EXPECT_EQ(listener.tablesRead, 1);
    PatternTableEntry lastPatternRow;
    lastPatternRow.fill(16);
    EXPECT_EQ(listener.patternTable[15], lastPatternRow);
    VehicleTableEntry lastVehicleRow;
    lastVehicleRow.fill(40);
    EXPECT_EQ(listener.vehicleTable[39], lastVehicleRow);
  }

  FillSettingsTables(app->settingsStudy);
  EXPECT_EQ(Run(cmd::kWriteTables), 0);
  EXPECT_TRUE(Logged("Command: Write tables successful."));
  EXPECT_TRUE(listener.HasStatus("New tables written."));
  simulator->WithUnit([&](sim::SimulatedUnit& u) {
    for (std::size_t row = 0; row < 16; ++row) EXPECT_EQ(u.patternTable()[row], app->settingsStudy.patternTable[row]);
    for (std::size_t row = 0; row < 40; ++row) EXPECT_EQ(u.vehicleTable()[row], app->settingsStudy.vehicleTable[row]);
    return 0;
  });

  // An abort raised with the read stops nothing that has not started, and is lowered after.
  app->commandBlock.Raise(cmd::kAbort);
  EXPECT_EQ(Run(cmd::kReadTables), 0);
  EXPECT_FALSE(app->commandBlock.IsSet(cmd::kAbort));
  std::lock_guard lock(listener.mutex);
  EXPECT_EQ(listener.patternTable, app->settingsStudy.patternTable);
  EXPECT_EQ(listener.vehicleTable, app->settingsStudy.vehicleTable);
}

// A locked unit answers table reads and writes with ESC. With a default password the thread
// logs in by itself and repeats the command; without one the 121 reaches the caller.
TEST_F(CommThreadTest, LockedUnitTablesLogInAutomaticallyOrHandTheLockToTheCaller) {
  for (bool withDefault : {true, false}) {
    SCOPED_TRACE(withDefault ? "default password set" : "no default password");
    Start(LockedUnit());
    if (withDefault) app->preferences.defaultUnitPassword = "4711";
    const int expected = withDefault ? 0 : comm::kLocked;

    EXPECT_EQ(Run(cmd::kReadTables), expected);
    EXPECT_EQ(Logged("Attempting auto-authentication... successful."), withDefault);
    EXPECT_EQ(listener.HasStatus("Error reading tables."), !withDefault);

    simulator->WithUnit([](sim::SimulatedUnit& u) {
      u.Lock();
      return 0;
    });
    FillSettingsTables(app->settingsStudy);
    EXPECT_EQ(Run(cmd::kWriteTables), expected);
    EXPECT_EQ(LogCount("Attempting auto-authentication... successful."), withDefault ? 2u : 0u);
    EXPECT_TRUE(listener.HasStatus(withDefault ? "New tables written." : "Error writing tables."));
    const bool written = simulator->WithUnit(
        [&](sim::SimulatedUnit& u) { return u.patternTable()[0] == app->settingsStudy.patternTable[0]; });
    EXPECT_EQ(written, withDefault);
    TearDown();
    listener.statuses.clear();
    log.clear();
  }
}

// Reset, write ID and write dwells on a locked unit: the automatic login with the default
// password opens it and the command is repeated; without a default password 121 comes back
// and the unit keeps its settings.
TEST_F(CommThreadTest, LockedUnitSettingsCommandsLogInAutomaticallyOrGive121) {
  for (bool withDefault : {true, false}) {
    SCOPED_TRACE(withDefault ? "default password set" : "no default password");
    Start(LockedUnit());
    if (withDefault) app->preferences.defaultUnitPassword = "4711";
    ASSERT_EQ(app->ReadUnitInfo(), 0);
    app->settingsStudy.identity.unitId.Set("Oak Avenue");
    app->settingsStudy.status.unitDwell = 40;
    const int expected = withDefault ? 0 : comm::kLocked;
    for (int entry : {cmd::kResetUnit, cmd::kWriteId, cmd::kWriteDwells}) {
      simulator->WithUnit([](sim::SimulatedUnit& u) {
        u.Lock();
        return 0;
      });
      EXPECT_EQ(Run(entry), expected) << "entry " << entry;
    }
    EXPECT_EQ(LogCount("Attempting auto-authentication... successful."), withDefault ? 3u : 0u);
    const std::string result = withDefault ? "successful." : "failed.";
    const std::vector<std::string> expectedLines = {"Command: Read device info successful.", "Command: Reset unit " + result,
                                                    "Command: Write ID " + result, "Command: Write dwells " + result};
    EXPECT_EQ(CommandLines(), expectedLines);
    simulator->WithUnit([&](sim::SimulatedUnit& u) {
      EXPECT_EQ(u.memory().empty(), withDefault);
      EXPECT_EQ(u.siteId(), withDefault ? "Oak Avenue" : "Elm Street");
      EXPECT_EQ(u.dwellRaw(), withDefault ? 256 - 2 * 40 : 0xC4);
      return 0;
    });
    TearDown();
    log.clear();
  }
}

TEST_F(CommThreadTest, ResetUnitClearsTheMemoryAndSetsTheClock) {
  Start(Unit(SimMemory::Flash, 528 * 2));
  EXPECT_EQ(Run(cmd::kResetUnit), 0);
  EXPECT_TRUE(Logged("Command: Reset unit successful."));
  EXPECT_TRUE(SimulatorMemory().empty());
  const std::vector<sim::SeenFrame> resets = SeenFrames(kUnitLead, 'z');
  ASSERT_EQ(resets.size(), 1u);
  QVDateTime now;
  now.SetNow(DefaultWallClock());
  const DATE_TIME_DATA today = now.ToPacked();
  ASSERT_EQ(resets[0].payload.size(), 8u);
  EXPECT_EQ(resets[0].payload[4], today.day);
  EXPECT_EQ(resets[0].payload[5], today.month);
  EXPECT_EQ(resets[0].payload[6] | (resets[0].payload[7] << 8), today.year);
  // The unit is read again afterwards and shows no data.
  ASSERT_EQ(app->ReadUnitInfo(), 0);
  EXPECT_EQ(app->unitInfo.status.currentPage, 0);
  EXPECT_EQ(app->unitInfo.status.pageOffset, 0);
}

TEST_F(CommThreadTest, FirmwareUpdateWithoutAnImageLeavesTheUnitAlone) {
  Start(Unit(SimMemory::Flash, 528 * 2));
  EXPECT_EQ(Run(cmd::kUpdateFirmware), firmware::kNoImage);
  EXPECT_TRUE(Logged("No firmware is available for this device."));
  EXPECT_TRUE(Logged("Command: Update firmware failed."));
  {
    std::lock_guard lock(listener.mutex);
    EXPECT_EQ(listener.firmwareMessages, std::vector<std::string>{"No firmware is available for this device."});
  }
  EXPECT_EQ(Seen(kUnitLead, 'B'), 0u);
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootLoaderStarts(); }), 0);
  EXPECT_EQ(SimulatorMemory().size(), 528u * 2);
  TearDown();

  // The login check comes first: a locked unit without a default password gives 121, no log.
  log.clear();
  Start(LockedUnit());
  EXPECT_EQ(Run(cmd::kUpdateFirmware), comm::kLocked);
  EXPECT_TRUE(CommandLines().empty());
}

}  // namespace
}  // namespace owb::test
