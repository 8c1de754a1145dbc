// Downloads through the communications thread and the application's unit operations against a
// simulated counter: both memory kinds at both speeds, each failing step, aborts, page retries,
// locked units, the ID write, refresh and the operator time-out.

#include <future>

#include "comm_thread_fixture.h"
#include "comms/firmware_update.h"

namespace owb::test {
namespace {

using sim::SimMemory;

struct DownloadCase {
  const char* name;
  SimMemory memory;
  std::size_t bytes;
  bool baseSpeedOnly;
};

TEST_F(CommThreadTest, DownloadsTheWholeMemoryByteForByte) {
  const DownloadCase cases[] = {
      {"flash at 115200", SimMemory::Flash, 528 * 9 + 100, true},
      {"flash with speed switch", SimMemory::Flash, 528 * 9 + 100, false},
      {"flash, whole pages only", SimMemory::Flash, 528 * 3, false},
      {"nand at 115200", SimMemory::Nand, 2048 * 9 + 300, true},
      {"nand with speed switch", SimMemory::Nand, 2048 * 9 + 300, false},
  };
  for (const DownloadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Unit(c.memory, c.bytes), c.baseSpeedOnly);
    ASSERT_EQ(app->Download(), 0);
    EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
    EXPECT_EQ(app->downloadStudy.rawMemory.size(), c.bytes);
    const std::size_t speedSwitches = Seen(kUnitLead, 'b');
    EXPECT_EQ(speedSwitches, c.baseSpeedOnly ? 0u : 2u);  // up and back down
    EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.lineSpeed(); }), 115200u);
    {
      std::lock_guard lock(listener.mutex);
      ASSERT_FALSE(listener.statuses.empty());
      EXPECT_EQ(listener.statuses.front() == "Download Baud rate: 115200", c.baseSpeedOnly);
      EXPECT_EQ(listener.statuses.back(), "");  // the status text is cleared at the end
      listener.statuses.clear();
    }
    EXPECT_TRUE(Logged("Command: Download data successful."));
    TearDown();
  }
}

// The memory the thread read is the memory the study holds: handed over, never copied.
TEST_F(CommThreadTest, DownloadedImageIsMovedIntoTheStudy) {
  Start(Unit(SimMemory::Nand, 2048 * 9 + 300));
  ASSERT_EQ(app->Download(), 0);
  ASSERT_NE(listener.downloadedImage.load(), nullptr);
  EXPECT_EQ(app->downloadStudy.rawMemory.data(), listener.downloadedImage.load());
  EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
}

// Whoever waits on the thread is woken by it: when it connects, when it lowers a command's
// entry, when a caller withdraws one, and when it ends.
TEST_F(CommThreadTest, WaitingCallersAreWokenByTheThread) {
  simulator = std::make_unique<sim::CounterSimulator>(Unit(SimMemory::Flash, 100));
  std::string error;
  ASSERT_TRUE(simulator->Start(&error)) << error;
  CommandBlock block;
  CommandResult result;
  DeviceData settings;
  TCommThread::Options options;
  options.link.timeouts = timeouts;
  TCommThread thread(options, nullptr, block, result, settings);
  ASSERT_EQ(thread.ConnectTo(simulator->devicePath()), 0);
  thread.Start();
  // A missed wake-up would show as a wait that lasts until its deadline.
  const auto deadline = [] { return std::chrono::steady_clock::now() + std::chrono::minutes(1); };
  const auto woken = [](std::future<bool>& waiting) {
    return waiting.wait_for(std::chrono::seconds(30)) == std::future_status::ready && waiting.get();
  };

  auto connected = std::async(std::launch::async, [&] { return thread.WaitFor([&] { return thread.connected(); }, deadline()); });
  EXPECT_TRUE(woken(connected));

  block.Raise(cmd::kRefresh);
  auto lowered = std::async(std::launch::async, [&] {
    return thread.WaitFor([&] { return !block.IsSet(cmd::kRefresh); }, deadline());
  });
  EXPECT_TRUE(woken(lowered));

  // A caller that gives up on a command for a unit that went away wakes whoever waits for it:
  // the thread, looking for the unit, would never lower the entry itself.
  simulator->SetUnplugged(true);
  ASSERT_TRUE(thread.WaitFor([&] { return !thread.connected(); }, deadline()));
  block.Raise(cmd::kRefresh);
  auto withdrawn = std::async(std::launch::async, [&] {
    return thread.WaitFor([&] { return !block.IsSet(cmd::kRefresh); }, deadline());
  });
  thread.Withdraw(cmd::kRefresh);
  EXPECT_TRUE(woken(withdrawn));
  simulator->SetUnplugged(false);

  auto ended = std::async(std::launch::async, [&] { return thread.WaitFor([&] { return thread.finished(); }, deadline()); });
  thread.RequestTermination();
  EXPECT_TRUE(woken(ended));
  thread.Join();
}

// A unit that fails a step of the download: the result code and text of that step, no image,
// and unit and link back at the base speed so that the next command is understood.
TEST_F(CommThreadTest, DownloadStepFailuresGiveTheirCodeAndText) {
  struct FailureCase {
    const char* name;
    bool baseSpeedOnly;
    std::uint8_t lead;
    std::uint8_t letter;
    int skip;
    int count;
    int result;
    const char* text;  // null: the download succeeds
  };
  // Each read of the unit information identifies the unit first and tries every step 5 times;
  // the partial buffer is tried 5 times.
  const FailureCase cases[] = {
      {"information at the base speed", true, kUnitLead, 'V', 0, 5, 10, "Error reading device info!"},
      {"information at both speeds", false, kUnitLead, 'V', 0, 10, 9, "Error reading device info!"},
      {"information only at the high speed", false, kUnitLead, 'V', 0, 5, 0, nullptr},
      {"partial buffer", false, kDataLead, 'R', 0, 5, 20, "Error reading data buffer!"},
      {"information after the partial buffer", false, kUnitLead, 'V', 1, 5, 11, "Error re-reading device info!"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Unit(SimMemory::Flash, 528 * 4 + 50), c.baseSpeedOnly);
    ASSERT_EQ(app->ReadUnitInfo(), 0);  // the information read on connecting is done
    simulator->InjectFaultOn(c.lead, c.letter, sim::Fault::Nak, c.count, c.skip);
    EXPECT_EQ(app->Download(), c.result);
    if (c.text != nullptr) {
      EXPECT_TRUE(Failed(c.text));
      EXPECT_TRUE(app->downloadStudy.rawMemory.empty());
      EXPECT_TRUE(Logged("Command: Download data failed."));
    } else {
      EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
      EXPECT_EQ(listener.statuses.front(), "Download Baud rate: 921600");
      EXPECT_TRUE(listener.HasStatus("Download Baud rate: 115200"));
    }
    EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.lineSpeed(); }), 115200u);
    EXPECT_EQ(app->ReadUnitInfo(), 0);
    TearDown();
    listener.statuses.clear();
    listener.failures.clear();
    log.clear();
  }
}

TEST_F(CommThreadTest, FailedInformationReadIsReportedAndLogged) {
  Start(Unit(SimMemory::Flash, 100));
  ASSERT_EQ(app->ReadUnitInfo(), 0);
  simulator->InjectFaultOn(kUnitLead, 'V', sim::Fault::Nak, 5);
  EXPECT_EQ(Run(cmd::kReadDeviceInfo), 1);  // the identification step
  EXPECT_TRUE(Logged("Command: Read device info failed."));
  // Shown again after a refresh: the failure goes to the log and the window's error text.
  simulator->InjectFaultOn(kUnitLead, 'V', sim::Fault::Nak, 5);
  EXPECT_EQ(Run(cmd::kRefresh), 0);
  ASSERT_TRUE(WaitFor([&] { return Logged("Error reading device info!"); }));
  std::lock_guard lock(listener.mutex);
  EXPECT_EQ(listener.errors, std::vector<std::string>{"Error reading device info!"});
}

TEST_F(CommThreadTest, EmptyUnitAndUnknownMemoryDownloadNothingAndSucceed) {
  for (SimMemory memory : {SimMemory::Flash, SimMemory::Unknown}) {
    Start(Unit(memory, memory == SimMemory::Flash ? 0 : 5000));
    app->downloadStudy.rawMemory.assign(10, 1);
    EXPECT_EQ(app->Download(), 0);
    EXPECT_TRUE(app->downloadStudy.rawMemory.empty());
    EXPECT_EQ(Seen(kDataLead, 'R'), 0u);
    TearDown();
  }
}

TEST_F(CommThreadTest, AbortDuringPageReadsDropsTheImage) {
  for (SimMemory memory : {SimMemory::Flash, SimMemory::Nand}) {
    SCOPED_TRACE(memory == SimMemory::Flash ? "flash" : "nand");
    Start(Unit(memory, memory == SimMemory::Flash ? 528 * 9 + 100 : 2048 * 9 + 300));
    listener.onProgress = [this](const DownloadProgress& p) {
      if (p.pagesDone == 5) app->commandBlock.Raise(cmd::kAbort);
    };
    EXPECT_EQ(app->Download(), 200);
    EXPECT_TRUE(Failed("Download aborted!"));
    EXPECT_TRUE(app->downloadStudy.rawMemory.empty());
    EXPECT_FALSE(app->commandBlock.IsSet(cmd::kAbort));
    EXPECT_TRUE(Logged("Command: Download data failed."));
    // The page being read when the abort came is the last one asked for.
    EXPECT_EQ(Seen(kDataLead, 'R'), 1u + 6u);  // the partial buffer, pages 0 to 5
    // The next download runs normally.
    listener.onProgress = nullptr;
    EXPECT_EQ(app->Download(), 0);
    EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
    TearDown();
    listener.failures.clear();
    log.clear();
  }
}

// Geometry no counter has is refused before anything is allocated or a page asked for.
TEST_F(CommThreadTest, ImpossibleGeometryIsRefusedBeforeAnyPageIsRead) {
  sim::SimulatorConfig flash = Unit(SimMemory::Flash, 528 * 4 + 50);
  flash.pageCount = 2;  // four pages written to a memory of two
  sim::SimulatorConfig nand = Unit(SimMemory::Nand, 2048 * 9 + 300);
  nand.blockCount = 1;  // a third block of a memory of one
  for (sim::SimulatorConfig* unit : {&flash, &nand}) {
    Start(*unit);
    EXPECT_EQ(app->Download(), comm::kBadReply);
    EXPECT_TRUE(Failed("Error!"));
    EXPECT_TRUE(app->downloadStudy.rawMemory.empty());
    EXPECT_EQ(Seen(kDataLead, 'R'), 1u);  // the partial buffer only
    EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.lineSpeed(); }), 115200u);
    TearDown();
    listener.failures.clear();
  }
}

TEST_F(CommThreadTest, PageRetriesUpToFiveAttempts) {
  for (int failures : {4, 5}) {
    SCOPED_TRACE(failures);
    Start(Unit(SimMemory::Flash, 528 * 6 + 10));
    listener.onProgress = [&](const DownloadProgress& p) {
      if (p.page == 2 && p.retry == 1) simulator->InjectFault(sim::Fault::Nak, failures);
    };
    int result = app->Download();
    if (failures == 4) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
    } else {
      EXPECT_EQ(result, comm::kNak);
      EXPECT_TRUE(Failed("Error!"));
      EXPECT_TRUE(app->downloadStudy.rawMemory.empty());
    }
    std::lock_guard lock(listener.mutex);
    std::uint32_t highestAttempt = 0;
    for (const DownloadProgress& p : listener.progress)
      if (p.page == 2) highestAttempt = std::max(highestAttempt, p.retry);
    EXPECT_EQ(highestAttempt, 5u);
    listener.progress.clear();
    listener.onProgress = nullptr;
    TearDown();
  }
}

TEST_F(CommThreadTest, LockedUnitDownloadsAfterTheAutomaticLogin) {
  Start(LockedUnit());
  app->preferences.defaultUnitPassword = "4711";
  EXPECT_EQ(app->Download(), 0);
  EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
  EXPECT_TRUE(Logged("Attempting auto-authentication... successful."));
}

TEST_F(CommThreadTest, PageRefusedAsLockedLogsInAndIsReadAgainWithinTheSameAttempt) {
  Start(LockedUnit());
  app->preferences.defaultUnitPassword = "4711";
  listener.onProgress = [this](const DownloadProgress& p) {
    if (p.page == 2 && p.retry == 1) simulator->InjectFault(sim::Fault::Esc);
  };
  EXPECT_EQ(app->Download(), 0);
  EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
  // Once before the download (the unit was locked) and once for the refused page.
  EXPECT_EQ(LogCount("Attempting auto-authentication... successful."), 2u);
  std::lock_guard lock(listener.mutex);
  for (const DownloadProgress& p : listener.progress) EXPECT_EQ(p.retry, 1u) << "page " << p.page;
}

TEST_F(CommThreadTest, LockedUnitWithoutDefaultPasswordGives121WithoutPageRequests) {
  Start(LockedUnit());
  EXPECT_EQ(app->Download(), comm::kLocked);
  EXPECT_EQ(Seen(kDataLead, 'R'), 0u);
  // The user's password then opens it.
  app->commandBlock.SetPasswordText("4711");
  EXPECT_EQ(app->RunUnitCommand(cmd::kCheckWorkingPassword), 0);
  EXPECT_TRUE(Logged("Command: Check working password successful."));
  EXPECT_EQ(app->Download(), 0);
  EXPECT_EQ(app->downloadStudy.rawMemory, SimulatorMemory());
}

TEST_F(CommThreadTest, WriteIdSendsNothingWhenUnchanged) {
  Start(Unit(SimMemory::Flash, 100));
  ASSERT_EQ(app->ReadUnitInfo(), 0);
  EXPECT_EQ(app->unitInfo.identity.unitId.view(), "Elm Street");
  EXPECT_EQ(app->WriteUnitId("Elm Street"), 0);
  EXPECT_EQ(Seen(kUnitLead, 'i'), 0u);
  EXPECT_FALSE(Logged("Command: Write ID successful."));

  EXPECT_EQ(app->WriteUnitId("Oak Avenue"), 0);
  EXPECT_EQ(Seen(kUnitLead, 'i'), 1u);
  EXPECT_TRUE(Logged("Command: Write ID successful."));
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.siteId(); }), "Oak Avenue");
}

TEST_F(CommThreadTest, ClearUnitAndRefreshAnswer) {
  Start(Unit(SimMemory::Flash, 528 * 2));
  EXPECT_EQ(app->ClearUnit(), 0);
  EXPECT_TRUE(Logged("Command: Reset unit successful."));
  EXPECT_TRUE(SimulatorMemory().empty());
  // Refresh reads the unit information again and shows it.
  ASSERT_TRUE(WaitFor([&] { return listener.infoReady >= 2; }));  // on connecting and after the reset
  const int shown = listener.infoReady;
  EXPECT_EQ(app->RunUnitCommand(cmd::kRefresh), 0);
  EXPECT_TRUE(WaitFor([&] { return listener.infoReady > shown; }));
  EXPECT_EQ(app->RunUnitCommand(cmd::kUpdateFirmware), firmware::kNoImage);  // no catalogue
  EXPECT_TRUE(Logged("Command: Update firmware failed."));
}

TEST_F(CommThreadTest, OperatorTimeOutDisconnects) {
  operatorTimeoutMs = 300;
  Start(Unit(SimMemory::Flash, 100));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (app->IsConnected() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(app->IsConnected());
  EXPECT_TRUE(listener.portClosed);
  std::lock_guard lock(listener.mutex);
  EXPECT_EQ(listener.timedOutCount, 1);
  EXPECT_EQ(listener.disconnectCount, 0);
}

TEST_F(CommThreadTest, ConnectToAMissingPortFails) {
  OWBBase::Environment env;
  env.env = [](std::string_view) { return std::optional<std::string>(); };
  env.registry = std::make_unique<MemoryRegistryStore>();
  OWBBase base(std::move(env));
  EXPECT_EQ(base.Connect("/nonexistent/tty"), 1);
  EXPECT_FALSE(base.IsConnected());
  EXPECT_EQ(base.Download(), -1);
}

TEST(CommandBlock, TextFieldsStayTerminated) {
  CommandBlock block;
  block.SetPasswordText("a-password-longer-than-twenty");
  EXPECT_EQ(block.PasswordText(), "a-password-longer-t");
  EXPECT_EQ(block.Load(cmd::kAutoLogin), 0);
  block.SetDefaultPassword("4711");
  EXPECT_EQ(block.DefaultPassword(), "4711");
  EXPECT_EQ(block.PasswordText(), "a-password-longer-t");
}

}  // namespace
}  // namespace owb::test
