// Live mode and keeping the connection: how live mode ends (the window closes it, the user
// disconnects, the unit goes away, the unit locks itself), the operator time-out after live
// mode, and finding the unit again after the link dropped.

#include "comm_thread_fixture.h"

namespace owb::test {
namespace {

using namespace std::chrono_literals;
using sim::SimMemory;

class LiveTest : public CommThreadTest {
 protected:
  bool LiveOn() { return app->commandBlock.IsSet(cmd::kLiveOn); }
  bool Paused() { return app->commandBlock.IsSet(cmd::kPause); }
  std::size_t Connections() {
    std::lock_guard lock(logMutex);
    return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.rfind("Connection established on COM", 0) == 0 && line.find(" using QVv2 protocol.") != std::string::npos;
    }));
  }
  void LockUnit() {
    simulator->WithUnit([](sim::SimulatedUnit& u) {
      u.Lock();
      return 0;
    });
  }
  // Short reply time-outs: a unit that went away is noticed after a few hundred milliseconds.
  void UseShortTimeouts() {
    timeouts.readInterval = 80;
    timeouts.readTotalConstant = 80;
  }
};

TEST_F(LiveTest, LiveModeRunsUntilTheWindowClosesIt) {
  Start(Unit(SimMemory::Flash, 100));
  EXPECT_EQ(Run(cmd::kShowLive), 0);
  EXPECT_TRUE(Logged("Command: Show live successful."));
  EXPECT_TRUE(LiveOn());
  ASSERT_TRUE(WaitFor([&] { return listener.liveChanges >= 3; }));
  EXPECT_EQ(listener.liveStarts, 1);
  {
    // The unit counts 1 per reading on its first channel and 2 on its second.
    std::lock_guard lock(listener.mutex);
    EXPECT_GE(listener.lastLive[0], 3);
    EXPECT_EQ(listener.lastLive[1], 2 * listener.lastLive[0]);
  }
  // A command raised meanwhile waits: live mode does nothing but read live values.
  app->commandBlock.Raise(cmd::kReadDeviceInfo);
  std::this_thread::sleep_for(60ms);
  EXPECT_TRUE(app->commandBlock.IsSet(cmd::kReadDeviceInfo));
  EXPECT_FALSE(Logged("Command: Read device info successful."));

  // The window closes the live view by lowering entries 11 and 12; the waiting command runs.
  app->commandBlock.Clear(cmd::kLiveOn);
  app->commandBlock.Clear(cmd::kPause);
  ASSERT_TRUE(WaitFor([&] { return !app->commandBlock.IsSet(cmd::kReadDeviceInfo); }));
  EXPECT_EQ(app->commandResult.Get(), 0);
  EXPECT_TRUE(Logged("Command: Read device info successful."));
  EXPECT_EQ(listener.liveEnds, 1);
  EXPECT_EQ(listener.Disconnects(), 0);
  const int changes = listener.liveChanges;
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(listener.liveChanges, changes);
}

TEST_F(LiveTest, OlderUnitStreamsLiveLinesUntilTheWindowClosesIt) {
  sim::SimulatorConfig unit = Unit(SimMemory::Flash, 100);
  unit.modelCode = "QZ1";
  unit.versionText = "V1.20";
  unit.protocol = sim::SimProtocol::Older;
  UseShortTimeouts();
  Start(unit);
  EXPECT_EQ(Run(cmd::kShowLive), 0);
  ASSERT_TRUE(WaitFor([&] { return listener.liveChanges >= 2; }));
  {
    std::lock_guard lock(listener.mutex);
    EXPECT_GE(listener.lastLive[0], 1);
    EXPECT_EQ(listener.lastLive[1], 2 * listener.lastLive[0]);
  }
  app->commandBlock.Clear(cmd::kLiveOn);
  // The next request ends the unit's stream; the unit answers commands again.
  EXPECT_EQ(Run(cmd::kReadDeviceInfo), 0);
  EXPECT_EQ(listener.liveEnds, 1);
  EXPECT_EQ(listener.Disconnects(), 0);
}

TEST_F(LiveTest, DisconnectingEndsLiveMode) {
  Start(Unit(SimMemory::Flash, 100));
  ASSERT_EQ(Run(cmd::kShowLive), 0);
  ASSERT_TRUE(WaitFor([&] { return listener.liveChanges > 0; }));
  app->Disconnect();
  EXPECT_EQ(listener.liveEnds, 1);
  EXPECT_EQ(listener.Disconnects(), 1);
  EXPECT_TRUE(listener.portClosed);
  EXPECT_FALSE(LiveOn());
}

TEST_F(LiveTest, OperatorTimeOutCountsLiveTimeAndAppliesWhenLiveModeEnds) {
  operatorTimeoutMs = 500;
  Start(Unit(SimMemory::Flash, 100));
  ASSERT_EQ(Run(cmd::kShowLive), 0);
  std::this_thread::sleep_for(700ms);
  // Watching live is not idling: live mode goes on past the time-out.
  EXPECT_EQ(listener.TimedOut(), 0);
  EXPECT_TRUE(LiveOn());
  app->commandBlock.Clear(cmd::kLiveOn);
  ASSERT_TRUE(WaitFor([&] { return listener.TimedOut() == 1; }));
  EXPECT_EQ(listener.Disconnects(), 0);
  EXPECT_TRUE(WaitFor([&] { return !app->IsConnected(); }));
}

TEST_F(LiveTest, UnitLostDuringLivePausesUntilTheWindowClearsThenIsFoundAgain) {
  UseShortTimeouts();
  Start(Unit(SimMemory::Flash, 100));
  ASSERT_EQ(Run(cmd::kShowLive), 0);
  ASSERT_TRUE(WaitFor([&] { return listener.liveChanges > 0; }));
  simulator->SetUnplugged(true);
  ASSERT_TRUE(WaitFor([&] { return listener.Disconnects() == 1; }));
  EXPECT_EQ(listener.liveEnds, 1);
  EXPECT_FALSE(LiveOn());
  EXPECT_TRUE(Paused());

  // While the pause entry is up the thread does not look for the unit.
  simulator->SetUnplugged(false);
  const std::size_t frames = simulator->Frames().size();
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(simulator->Frames().size(), frames);
  // The window clears the command block when the unit is disconnected; detection runs again.
  app->commandBlock.Clear(cmd::kPause);
  ASSERT_TRUE(WaitFor([&] { return listener.connectedCount == 2; }));
  EXPECT_EQ(Connections(), 2u);
  EXPECT_EQ(Run(cmd::kReadDeviceInfo), 0);
  EXPECT_EQ(listener.TimedOut(), 0);
}

TEST_F(LiveTest, UnitThatStopsAnsweringIsDetectedAgainWhenItReturns) {
  UseShortTimeouts();
  Start(Unit(SimMemory::Flash, 100));
  ASSERT_TRUE(WaitFor([&] { return listener.connectedCount == 1; }));
  ASSERT_EQ(Run(cmd::kReadDeviceInfo), 0);

  simulator->SetUnplugged(true);
  ASSERT_TRUE(WaitFor([&] { return listener.Disconnects() == 1; }));
  EXPECT_EQ(listener.TimedOut(), 0);
  // A command raised while the unit is away waits for it.
  app->commandBlock.Raise(cmd::kReadDeviceInfo);
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(app->commandBlock.IsSet(cmd::kReadDeviceInfo));
  EXPECT_EQ(listener.connectedCount, 1);

  simulator->SetUnplugged(false);
  ASSERT_TRUE(WaitFor([&] { return !app->commandBlock.IsSet(cmd::kReadDeviceInfo); }));
  EXPECT_EQ(app->commandResult.Get(), 0);
  EXPECT_EQ(listener.connectedCount, 2);
  EXPECT_EQ(Connections(), 2u);
  EXPECT_TRUE(app->IsConnected());
}

// A locked unit answers live reads with ESC. With a default password the reads log in by
// themselves, also when the unit locks itself again while live mode runs.
TEST_F(LiveTest, LockedUnitLiveReadsLogInAutomatically) {
  Start(LockedUnit());
  app->preferences.defaultUnitPassword = "4711";
  ASSERT_EQ(Run(cmd::kShowLive), 0);
  ASSERT_TRUE(WaitFor([&] { return listener.liveChanges > 0; }));
  EXPECT_EQ(LogCount("Attempting auto-authentication... successful."), 1u);

  LockUnit();
  ASSERT_TRUE(WaitFor([&] { return LogCount("Attempting auto-authentication... successful.") == 2u; }));
  const int changes = listener.liveChanges;
  EXPECT_TRUE(WaitFor([&] { return listener.liveChanges > changes + 2; }));
  EXPECT_TRUE(LiveOn());
  EXPECT_FALSE(Paused());
  EXPECT_EQ(listener.Disconnects(), 0);
  app->commandBlock.Clear(cmd::kLiveOn);
  EXPECT_EQ(Run(cmd::kRefresh), 0);
  EXPECT_EQ(listener.liveEnds, 1);
}

// Without a default password the lock reaches the caller, who asks the user for the password,
// instead of live mode pausing on a unit that refuses every read.
TEST_F(LiveTest, LockedUnitWithoutDefaultPasswordHandsTheLockToTheCaller) {
  Start(LockedUnit());
  EXPECT_EQ(Run(cmd::kShowLive), comm::kLocked);
  EXPECT_TRUE(Logged("Command: Show live failed."));
  EXPECT_FALSE(LiveOn());
  EXPECT_FALSE(Paused());
  EXPECT_EQ(listener.liveStarts, 0);

  EXPECT_EQ(RunWithText(cmd::kCheckWorkingPassword, "4711"), 0);
  ASSERT_EQ(Run(cmd::kShowLive), 0);
  ASSERT_TRUE(WaitFor([&] { return listener.liveChanges > 0; }));

  // The unit locks itself while live values are read: live mode ends, the unit stays
  // connected, and the next Show live hands the lock to the caller again.
  LockUnit();
  ASSERT_TRUE(WaitFor([&] { return listener.liveEnds == 1; }));
  EXPECT_FALSE(LiveOn());
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Run(cmd::kShowLive), comm::kLocked);
  EXPECT_EQ(Run(cmd::kRefresh), 0);
  EXPECT_EQ(listener.Disconnects(), 0);
  EXPECT_EQ(listener.connectedCount, 1);
}

}  // namespace
}  // namespace owb::test
