/*
 * Runs the protocol classes against a simulated counter to check how they react to faults and to a
 * few longer command sequences. Each fault test injects one fault, checks the result code and, for
 * page reads, the time the call took, then requires AnswersAllIn and a clean repeat of the same
 * exchange before the next case, so that one case cannot leak into the next. Other tests repeat
 * boot loader starts, unlock a protected unit, write settings and read them back, and run the
 * simulator program as a child process. That child prints its device path as its first output line
 * and leaves when it reads "quit" on its input.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>

#include "comms/device_info.h"
#include "comms/result_codes.h"
#include "sim_fixture.h"
#include "support/child_process.h"

// Declared here so that posix_spawn below can hand the test's own environment to the simulator
// program.
extern char** environ;

namespace owb::test {
namespace {

using sim::Fault;
using sim::SimProtocol;
using sim::SimulatorConfig;

// Builds a unit with 264-byte pages whose memory holds ten whole pages plus 20 bytes, so page 3,
// read in the fault tests, lies fully within the written data.
SimulatorConfig Unit(const char* model, const char* version, SimProtocol protocol) {
  SimulatorConfig c;
  c.modelCode = model;
  c.versionText = version;
  c.protocol = protocol;
  c.pageSize = 264;
  c.pageCount = 2048;
  c.memoryImage = sim::GeneratePageData(10 * 264 + 20, 5);
  return c;
}

// The fault tests wait five times the counters' time-outs, so that a simulator held back by a
// loaded machine still answers in time and only the faults go unanswered; a slow answer comes
// long after that.
constexpr int kPatientMs = 1000;
// Longer than the 1000 ms read time-outs, so a reply delayed by Fault::Slow arrives only after the
// reader has stopped waiting and is reported as no reply.
constexpr int kSlowReplyMs = 2500;

// Both read limits are set to kPatientMs; every other time-out keeps its default.
SerialTimeouts PatientTimeouts() {
  SerialTimeouts t;
  t.readInterval = kPatientMs;
  t.readTotalConstant = kPatientMs;
  return t;
}

// What a loaded machine may add to a wait on the line.
constexpr long long kLoadAllowanceMs = 1000;

// One injected fault and the result code the call under test must return for it.
struct FaultCase {
  Fault fault;
  int expected;
};

// Different faults may share a code: Silence and Slow both give kNoReply, and ExtraByte and
// WrongChecksum both give kChecksum.
TEST_F(SimulatorTest, NewerProtocolFaultsGiveTheirResultCodes) {
  Connect(Unit("KD2100", "V2.16", SimProtocol::Newer), PatientTimeouts());
  // Set once before the loop, so the delay is already in place when the Slow case comes.
  simulator->SetSlowReplyMs(kSlowReplyMs);
  ASSERT_TRUE(Detect());
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  // Taken only after detection and the device information read, so p is the protocol the unit
  // actually answered to.
  CommProtocol& p = *protocols().current();
  std::vector<std::uint8_t> page(264);
  const FaultCase cases[] = {
      {Fault::Silence, comm::kNoReply},      {Fault::DropByte, comm::kIncomplete},
      {Fault::ExtraByte, comm::kChecksum},   {Fault::WrongChecksum, comm::kChecksum},
      {Fault::Nak, comm::kNak},              {Fault::Can, comm::kCancelled},
      {Fault::Esc, comm::kLocked},           {Fault::Slow, comm::kNoReply},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(sim::FaultName(c.fault));
    simulator->InjectFault(c.fault);
    // Counted before the faulty read, so AnswersAllIn below is checked against the requests made
    // from this case onward.
    const std::size_t requests = simulator->RequestsSeen();
    auto start = std::chrono::steady_clock::now();
    // For this newer page read the time bound works out to 1000 + 1000 + 264 + 1000 = 3264 ms.
    EXPECT_EQ(p.ReadFlashPage(3, page), c.expected);
    // A page read waits at most one silence and one whole-reply time-out.
    EXPECT_LT(MillisSince(start), kPatientMs + kPatientMs + 264 + kLoadAllowanceMs);
    // The next exchange is clean: whatever came late was purged.
    ASSERT_TRUE(AnswersAllIn(requests));
    EXPECT_EQ(p.ReadFlashPage(3, page), comm::kSuccess);
    const std::vector<std::uint8_t> memory = simulator->WithUnit([](sim::SimulatedUnit& u) { return u.memory(); });
    // The clean read must match bytes 792 to 1055 of the simulator's memory, page 3 of 264 bytes
    // each.
    EXPECT_EQ(page, std::vector<std::uint8_t>(memory.begin() + 3 * 264, memory.begin() + 4 * 264));
  }
}

// On the older protocol, Nak, Esc and ExtraByte, which the newer page read tells apart, all make a
// ping return kUnexpectedByte.
TEST_F(SimulatorTest, OlderProtocolFaultsGiveTheirResultCodes) {
  Connect(Unit("QZ1", "V1.20", SimProtocol::Older), PatientTimeouts());
  simulator->SetSlowReplyMs(kSlowReplyMs);
  Assume(ProtocolKind::Older);
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  CommProtocol& p = *protocols().current();
  const FaultCase pings[] = {
      {Fault::Silence, comm::kNoReply}, {Fault::Nak, comm::kUnexpectedByte}, {Fault::Esc, comm::kUnexpectedByte},
      {Fault::ExtraByte, comm::kUnexpectedByte}, {Fault::Slow, comm::kNoReply},
  };
  for (const FaultCase& c : pings) {
    SCOPED_TRACE(sim::FaultName(c.fault));
    simulator->InjectFault(c.fault);
    const std::size_t requests = simulator->RequestsSeen();
    EXPECT_EQ(p.Ping(), c.expected);
    ASSERT_TRUE(AnswersAllIn(requests));
    // A second ping must succeed right away, which shows the faulty one left nothing behind on the
    // line.
    EXPECT_EQ(p.Ping(), comm::kSuccess);
  }
  std::vector<std::uint8_t> page(528);
  const FaultCase pages[] = {
      {Fault::DropByte, comm::kIncomplete}, {Fault::WrongChecksum, comm::kChecksum},
      {Fault::ExtraByte, comm::kChecksum},  {Fault::Silence, comm::kIncomplete},
  };
  // Here a silent unit gives kIncomplete rather than kNoReply, and the time bound is 1000 + 530 +
  // 1000 = 2530 ms.
  for (const FaultCase& c : pages) {
    SCOPED_TRACE(sim::FaultName(c.fault));
    simulator->InjectFault(c.fault);
    const std::size_t requests = simulator->RequestsSeen();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(p.ReadFlashPage(2, page), c.expected);
    EXPECT_LT(MillisSince(start), kPatientMs + 530 + kLoadAllowanceMs);
    ASSERT_TRUE(AnswersAllIn(requests));
    // The older page read does not purge first: a stray byte must be cleared by a purging command.
    EXPECT_EQ(p.Ping(), comm::kSuccess);
    EXPECT_EQ(p.ReadFlashPage(2, page), comm::kSuccess);
  }

  // A configuration byte that fails is retried, so one lost answer does not fail the text.
  simulator->InjectFault(Fault::Silence);
  // One lost answer is absorbed by a retry; four lost answers in a row make the read fail with
  // kNoReply.
  EXPECT_EQ(p.ReadSiteId(), comm::kSuccess);
  simulator->InjectFault(Fault::Silence, 4);
  EXPECT_EQ(p.ReadSiteId(), comm::kNoReply);
}

// Each cycle starts the boot loader, pings it, checks with InBootLoader that the identification
// came from the boot loader, and runs the application again; the counters at the end must each
// read exactly 100.
TEST_F(SimulatorTest, BootLoaderStartsAHundredTimesWithoutALostRequest) {
  // The older unit restarts into its boot loader without answering; a purge that also threw
  // away unread output would sometimes eat the ">B" before the unit read it.
  Connect(Unit("QZ1", "V1.20", SimProtocol::Older));
  Assume(ProtocolKind::Older);
  BootstrapProtocol& boot = protocols().bootLoader;
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(protocols().current()->StartBootLoader(), comm::kSuccess);
    ASSERT_EQ(boot.Ping(), 0);
    std::array<std::uint8_t, 4> id{};
    ASSERT_EQ(boot.Identify(id), 0);
    ASSERT_TRUE(BootstrapProtocol::InBootLoader(id, 16));
    ASSERT_EQ(boot.Run(), 0);
  }
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootLoaderStarts(); }), 100);
  EXPECT_EQ(Seen('B', "older"), 100u);
  EXPECT_EQ(Seen('C', "boot"), 100u);
}

// Each of the 20 cycles writes one 256-byte block filled with the cycle number at address i * 256,
// leaves the boot loader, and waits for the application to answer pings again before the next
// start.
TEST_F(SimulatorTest, NewerBootLoaderTakesBlocks) {
  Connect(Unit("KD2100", "V2.16", SimProtocol::Newer));
  ASSERT_TRUE(Detect());
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  BootstrapProtocol& boot = protocols().bootLoader;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(protocols().current()->StartBootLoader(), comm::kSuccess);
    ASSERT_EQ(boot.Ping(), 0);
    std::vector<std::uint8_t> block(256, static_cast<std::uint8_t>(i));
    ASSERT_EQ(boot.WriteBlock(static_cast<std::uint32_t>(i * 256), block), 0);
    ASSERT_EQ(boot.Run(), 0);
    ASSERT_TRUE(PingRepeatedly(*protocols().current()));
  }
  auto blocks = simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootBlocks(); });
  ASSERT_EQ(blocks.size(), 20u);
  // Blocks are keyed by address: block 19 sits at 4864 and must hold 256 bytes of value 19.
  EXPECT_EQ(blocks.at(19 * 256), std::vector<std::uint8_t>(256, 19));
}

// Slot 0 checks the working password: it accepts the configured one, and after SetPassword it
// accepts only the new one, so the old password gets kNak once the unit is locked again.
TEST_F(SimulatorTest, LockedUnitWantsItsPassword) {
  SimulatorConfig config = Unit("KD2100", "V2.16", SimProtocol::Newer);
  config.passwordsEnabled = true;
  config.workingPassword = "secret";
  config.adminPassword = "boss";
  Connect(config);
  ASSERT_TRUE(Detect());
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  EXPECT_EQ(unit.passwordsEnabled, 1);
  CommProtocol& p = *protocols().current();
  bool locked = false;
  ASSERT_EQ(p.IsLoginRequired(locked), comm::kSuccess);
  EXPECT_TRUE(locked);
  std::vector<std::uint8_t> page(264);
  EXPECT_EQ(p.ReadFlashPage(0, page), comm::kLocked);
  // Live reads and table writes of a locked unit get ESC like every other protected command.
  EXPECT_EQ(p.ReadLive(), comm::kLocked);
  EXPECT_EQ(p.WriteTables(), comm::kLocked);
  EXPECT_EQ(p.CheckPassword(0, "wrong"), comm::kNak);
  EXPECT_EQ(p.CheckPassword(0, "secret"), comm::kSuccess);
  ASSERT_EQ(p.IsLoginRequired(locked), comm::kSuccess);
  EXPECT_FALSE(locked);
  EXPECT_EQ(p.ReadFlashPage(0, page), comm::kSuccess);
  EXPECT_EQ(p.SetPassword(0, "newer"), comm::kSuccess);
  // Locks the simulated unit directly, without sending a command, so that the next check starts
  // from a locked unit.
  simulator->WithUnit([](sim::SimulatedUnit& u) { u.Lock(); });
  EXPECT_EQ(p.CheckPassword(0, "secret"), comm::kNak);
  EXPECT_EQ(p.CheckPassword(0, "newer"), comm::kSuccess);
}

// Values go out from settings and come back into unit; the reset clears the recorded memory but
// keeps ID, dwell and tables, as the reads after ResetUnit show.
TEST_F(SimulatorTest, SettingsRoundTrip) {
  Connect(Unit("KD2102", "V1.02", SimProtocol::Newer));
  ASSERT_TRUE(Detect());
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  CommProtocol& p = *protocols().current();
  settings.identity.unitId.Set("Route 9 NB");
  settings.status.unitDwell = 45;
  ASSERT_EQ(p.WriteSiteId(), comm::kSuccess);
  ASSERT_EQ(p.WriteDwell(), comm::kSuccess);
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.dwellRaw(); }), 45);
  // Distinct fill bytes in rows 3 and 39, so that a row read back from the wrong place would not
  // match.
  settings.patternTable[3].fill(0x44);
  settings.vehicleTable[39].fill(0x39);
  ASSERT_EQ(p.WriteTables(), comm::kSuccess);
  ASSERT_EQ(p.ResetUnit(), comm::kSuccess);
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  EXPECT_EQ(unit.identity.unitId.view(), "Route 9 NB");
  EXPECT_EQ(unit.status.unitDwell, 45);
  EXPECT_EQ(unit.status.UsedMemoryBytes(), 0u);  // cleared
  ASSERT_EQ(p.ReadTables(), comm::kSuccess);
  EXPECT_EQ(unit.patternTable[3], settings.patternTable[3]);
  EXPECT_EQ(unit.vehicleTable[39], settings.vehicleTable[39]);
  ASSERT_EQ(p.ReadLive(), comm::kSuccess);
  EXPECT_NE(unit.liveValues[0], 0);
}

// The older unit is put into its live stream and read twice before the information read that ends
// the stream.
TEST_F(SimulatorTest, OlderSettingsAndLiveLines) {
  Connect(Unit("QZ1", "V1.20", SimProtocol::Older));
  Assume(ProtocolKind::Older);
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  CommProtocol& p = *protocols().current();
  settings.identity.unitId.Set("Old Mill Rd");
  ASSERT_EQ(p.WriteSiteId(), comm::kSuccess);
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.siteId(); }), "Old Mill Rd");
  ASSERT_EQ(p.ResetUnit(), comm::kSuccess);
  ASSERT_EQ(p.StartLive(), comm::kSuccess);
  ASSERT_EQ(p.ReadLive(), comm::kSuccess);
  ASSERT_EQ(p.ReadLive(), comm::kSuccess);
  EXPECT_GT(unit.liveValues[1], 0);
  // Any command ends the live stream.
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  EXPECT_EQ(unit.identity.unitId.view(), "Old Mill Rd");
  EXPECT_EQ(unit.status.UsedMemoryBytes(), 0u);
}

// The child's output and input each go through a pipe; the dup2 actions attach the child's ends to
// its standard output and input and close the parent's ends inside the child.
TEST(CounterSimProgram, ServesAsAChildProcess) {
  const std::string program = COUNTER_SIM_PROGRAM;
  int out[2];
  int in[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(in), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  // --generate 3000 yields a unit reporting 3000 used bytes, and KD4100 reads back as device kind
  // 5.
  std::vector<std::string> args = {program, "--model", "KD4100", "--version", "V2.20", "--generate", "3000"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  ChildGuard simulatorProcess(pid);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its own copies of the child's pipe ends; with out[1] left open, reading
  // out[0] would not see end of file if the child exited early.
  close(out[1]);
  close(in[0]);

  std::string line;
  char c;
  pollfd p{out[0], POLLIN, 0};
  // Reads one byte at a time until a newline, giving up on a 30-second poll time-out, end of file
  // or a read error.
  while (line.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0 && read(out[0], &c, 1) == 1)
    line.push_back(c);
  ASSERT_EQ(line.rfind("DEVICE ", 0), 0u) << line;
  // Drops the seven characters of "DEVICE " and the trailing newline; a line of 18 characters
  // gives an 10-character path.
  const std::string device = line.substr(7, line.size() - 8);

  {
    // The link and protocol objects live only in this block, so they are gone before the quit line
    // is sent.
    SerialLink link;
    ASSERT_EQ(link.ConnectTo(std::string_view(device)), 0);
    CommProtocols protocols;
    DeviceData unit;
    DeviceData settings;
    ASSERT_TRUE(protocols.DetectProtocol(&unit, &settings, &link));
    ASSERT_EQ(ReadDeviceInfo(protocols.current(), unit, nullptr), 0);
    EXPECT_EQ(unit.identity.deviceKind, 5);
    EXPECT_EQ(unit.status.UsedMemoryBytes(), 3000u);
  }
  // Sends the five bytes of "quit\n", then waits up to 30 seconds for the child to end with exit
  // code 0.
  ASSERT_EQ(write(in[1], "quit\n", 5), 5);
  const ChildEnd end = simulatorProcess.Wait(std::chrono::seconds(30));
  EXPECT_FALSE(end.timedOut) << "the simulator did not quit";
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.exitCode, 0);
  close(out[0]);
  close(in[1]);
}

}  // namespace
}  // namespace owb::test
