// The command-line batch against a simulated counter: the real executable connects to the
// simulator's pseudo-terminal, downloads, saves, writes the unit ID and clears, as a script would
// run it; and the batch's counter in the test process for port numbers, scans and units that do
// not answer.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>

#include "cli/batch_counter.h"
#include "cli/batch_messages.h"
#include "app/owb_base.h"
#include "comms/command_block.h"
#include "comms/hex_file.h"
#include "counter_simulator.h"
#include "platform/memory_registry_store.h"
#include "schemes/scheme_list.h"
#include "study/study_file.h"
#include "support/hex_image.h"
#include "support/temp_dir.h"
#include "support/workbench_program.h"

// The test's environment, handed on by posix_spawn so the simulator program sees the same
// variables as the test.
extern char** environ;

namespace owb::test {
namespace {

using sim::SimMemory;
using sim::SimProtocol;
using sim::SimulatorConfig;

// Loads a saved study with an empty scheme list and returns only its raw memory. A file that is
// missing or fails to load gives an empty vector, which never equals a non-empty unit memory.
std::vector<std::uint8_t> MemoryOfFile(const std::string& path) {
  DeviceData study;
  ClassificationSchemeList none;
  if (LoadStudy(study, path, none) != kStudyFileOk) return {};
  return study.rawMemory;
}

// A unit fit for unattended use that recorded a day of two-lane traffic.
SimulatorConfig TrafficUnit(SimProtocol protocol, SimMemory memory = SimMemory::Flash) {
  SimulatorConfig c;
  // Generates one day of traffic from the text description into the config; the returned error
  // text is empty on success.
  std::string error = sim::LoadGeneratedTraffic("days = 1\nvolume = 300,200\n", c);
  EXPECT_EQ(error, "");
  // A kind 3 model at V2.31 is above the V2.25 minimum tested below, so the batch accepts it.
  c.modelCode = "KD2100";
  c.versionText = "V2.31";
  c.protocol = protocol;
  c.memory = memory;
  c.pagesPerBlock = 4;  // small NAND blocks: the memory spans several blocks
  c.siteId = "ELM ST";
  c.serialNumber = "K2100-0042";
  return c;
}

// Each test starts one simulated counter behind a pseudo-terminal, runs the workbench executable
// with the temporary folder as its home, and then inspects the unit through WithUnit.
class BatchCounterTest : public ::testing::Test {
 protected:
  void StartUnit(SimulatorConfig config) {
    // A new simulator replaces any earlier one, so a test may start several units one after
    // another.
    simulator = std::make_unique<sim::CounterSimulator>(std::move(config));
    std::string error;
    ASSERT_TRUE(simulator->Start(&error)) << error;
  }
  const std::string& Device() const { return simulator->devicePath(); }
  // WithUnit runs the lambda against the simulated unit and returns the lambda's result, here a
  // copy of the unit's memory.
  std::vector<std::uint8_t> UnitMemory() {
    return simulator->WithUnit([](sim::SimulatedUnit& u) { return u.memory(); });
  }
  std::string UnitSiteId() {
    return simulator->WithUnit([](sim::SimulatedUnit& u) { return u.siteId(); });
  }
  // stderrTerminal decides whether the program's stderr looks like a terminal. A hang is reported
  // as a failure, but the partial result is still returned for the checks that follow.
  ProgramResult Run(const std::vector<std::string>& words, bool stderrTerminal = false) {
    ProgramResult r = RunWorkbench(words, home, stderrTerminal);
    EXPECT_FALSE(r.timedOut) << "the program hung";
    return r;
  }

  // Serves both as the program's home and as the folder LogOf reads the log from.
  TempDir home;
  std::unique_ptr<sim::CounterSimulator> simulator;
};

struct DownloadCase {
  const char* name;
  SimProtocol protocol;
  SimMemory memory;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchDownloadTest : public BatchCounterTest,
                          public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(BatchDownloadTest, SavesTheUnitsMemoryAndProcessesIt) {
  StartUnit(TrafficUnit(GetParam().protocol, GetParam().memory));
  const std::vector<std::uint8_t> memory = UnitMemory();
  ASSERT_GT(memory.size(), 1000u);

  // /C names the port, /D downloads and /S saves. Without /CLEAR the unit must keep its data.
  ProgramResult r = Run({"/C", Device(), "/D", "/S", home.File("study.owb")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no progress bar into a file
  // rfind at position 0 checks that stdout starts with this text. The byte count is grouped the
  // same way the program prints it, and the text after "(" is left unchecked.
  EXPECT_EQ(r.out.rfind("downloaded " + GroupedNumber(static_cast<long long>(memory.size())) +
                            " bytes from Kadence 2100 SN K2100-0042\nsaved " +
                            home.File("study.owb") + " (",
                        0),
            0u)
      << r.out;

  DeviceData study;
  ClassificationSchemeList none;
  ASSERT_EQ(LoadStudy(study, home.File("study.owb"), none), kStudyFileOk);
  EXPECT_EQ(study.rawMemory, memory);
  EXPECT_EQ(study.identity.serialNumber.str(), "K2100-0042");
  EXPECT_EQ(study.identity.unitId.str(), "ELM ST");
  // One lane over a pair of hoses on the unit's two channels.
  EXPECT_EQ(study.layout.hoseCount, 2);
  EXPECT_EQ(study.layout.laneCount, 1);

  const std::string log = LogOf(home);
  EXPECT_NE(log.find("Command: Download data successful."), std::string::npos) << log;
  EXPECT_NE(log.find("Batch: processed "), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot be decoded"), std::string::npos) << log;
  EXPECT_EQ(UnitMemory(), memory);  // nothing cleared without /CLEAR
}

// Three runs of the download test: the newer protocol on flash and on NAND memory, and the older
// protocol on flash. The lambda turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Units, BatchDownloadTest,
    ::testing::Values(DownloadCase{"NewerFlash", SimProtocol::Newer, SimMemory::Flash},
                      DownloadCase{"NewerNand", SimProtocol::Newer, SimMemory::Nand},
                      DownloadCase{"Older", SimProtocol::Older, SimMemory::Flash}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchCounterTest, DamageFoundWhileDecodingIsLoggedNotAsked) {
  SimulatorConfig c = TrafficUnit(SimProtocol::Newer);
  // Replaces the generated traffic with bytes that decode as no hit records. The batch must still
  // save them unchanged, exit 0 and log a warning rather than stop for an answer.
  c.memoryImage = sim::GeneratePageData(20000, 5);  // bytes that are no hit records
  StartUnit(c);
  ProgramResult r = Run({"/C", Device(), "/D", "/S", home.File("study.owb")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(MemoryOfFile(home.File("study.owb")), UnitMemory());
  EXPECT_NE(LogOf(home).find("Batch: WARNING: Corrupted data encountered!"), std::string::npos)
      << LogOf(home);
}

TEST_F(BatchCounterTest, WritesTheUnitId) {
  StartUnit(TrafficUnit(SimProtocol::Newer));
  ProgramResult r = Run({"/C", Device(), "/ID", "NEW1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(UnitSiteId(), "NEW1");
  EXPECT_NE(LogOf(home).find("Command: Write ID successful."), std::string::npos);
}

// A clear is allowed only after this same run has saved the download. The order of the log lines
// at the end proves that the save came first.
TEST_F(BatchCounterTest, ClearsOnlyOnceTheDownloadIsSavedByThisRun) {
  StartUnit(TrafficUnit(SimProtocol::Newer));
  const std::vector<std::uint8_t> memory = UnitMemory();

  // Nothing saves the download: the unit keeps its data and says why.
  ProgramResult unsaved = Run({"/C", Device(), "/D", "/CLEAR"});
  // Exit code 140 is the clear refused because nothing was to be saved.
  EXPECT_EQ(unsaved.exitCode, 140);
  EXPECT_NE(unsaved.err.find("the unit was not cleared: its data was not saved (add /S FILE)"),
            std::string::npos)
      << unsaved.err;
  EXPECT_NE(LogOf(home).find("its data was not saved"), std::string::npos);
  EXPECT_EQ(UnitMemory(), memory);
  EXPECT_EQ(LogOf(home).find("Command: Reset unit"), std::string::npos);

  // The save fails: the unit keeps its data.
  ProgramResult failed =
      Run({"/C", Device(), "/D", "/CLEAR", "/S", home.File("no/such/dir/study.owb")});
  // Exit code 20 is the failed save, here into a folder that does not exist.
  EXPECT_EQ(failed.exitCode, 20);
  EXPECT_EQ(UnitMemory(), memory);
  EXPECT_EQ(LogOf(home).find("Command: Reset unit"), std::string::npos);

  ProgramResult saved = Run({"/C", Device(), "/D", "/CLEAR", "/S", home.File("study.owb")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(MemoryOfFile(home.File("study.owb")), memory);
  EXPECT_TRUE(UnitMemory().empty());
  const std::string log = LogOf(home);
  const std::size_t save = log.find("Batch: saved ");
  const std::size_t clear = log.find("Command: Reset unit successful.");
  ASSERT_NE(save, std::string::npos);
  ASSERT_NE(clear, std::string::npos);
  // The save line must appear before the reset line in the log.
  EXPECT_LT(save, clear);
}

// Without /D there is nothing to save, so /CLEAR empties the unit on its own, here over the older
// protocol.
TEST_F(BatchCounterTest, ClearWithoutDownloadClearsAtOnce) {
  StartUnit(TrafficUnit(SimProtocol::Older));
  ProgramResult r = Run({"/C", Device(), "/CLEAR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(UnitMemory().empty());
}

// The README's recipe: the simulator program started without options holds real traffic on a
// firmware the batch accepts, and the batch options of a real download turn it into vehicles.
TEST(BatchCounterProgram, TheSimulatorsDefaultUnitDownloadsToVehicles) {
  TempDir home;
  std::string program = COUNTER_SIM_PROGRAM;
  int out[2];
  int in[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(in), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdout goes into one pipe and stdin comes from the other. The next two actions
  // close the ends that only the parent uses.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copies of the child's ends, so the read loop sees end of file if the
  // simulator exits.
  close(out[1]);
  close(in[0]);
  // Generating the week of traffic takes a while in a debug build.
  std::string line;
  char c;
  pollfd p{out[0], POLLIN, 0};
  // Reads one byte at a time until a newline arrives, waiting up to 60 s for each byte. The loop
  // stops early on a timeout, end of file or error.
  while (line.find('\n') == std::string::npos && poll(&p, 1, 60000) > 0 && read(out[0], &c, 1) == 1) {
    line.push_back(c);
  }
  const bool started = line.rfind("DEVICE ", 0) == 0;
  ProgramResult r;
  if (started) {
    // Drops the 7-character "DEVICE " prefix and the newline. For example, "DEVICE /dev/pts/3\n"
    // has 18 characters, and substr(7, 10) gives "/dev/pts/3".
    const std::string device = line.substr(7, line.size() - 8);
    r = RunWorkbench({"/C", device, "/D", "/MEASURE", "metric", "/LAYOUT", "dual-multi",
                      "/SPACING", "183", "/SPEED", "80", "/S", home.File("downloaded.owb")},
                     home);
  }
  // Without a device line the simulator is killed, so that the waitpid below returns.
  if (!started) kill(pid, SIGKILL);
  EXPECT_EQ(write(in[1], "quit\n", 5), 5);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  close(out[0]);
  close(in[1]);
  // The assertions come only after the child has been reaped, so a failure does not leave it
  // running.
  ASSERT_TRUE(started) << line;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // "saved .../downloaded.owb (48 540 vehicles, 7 days)": thousands of vehicles over a week.
  EXPECT_NE(r.out.find("bytes from Kadence 2100"), std::string::npos) << r.out;
  const std::size_t saved = r.out.find("saved " + home.File("downloaded.owb") + " (");
  ASSERT_NE(saved, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" vehicles, 7 days)", saved), std::string::npos) << r.out;
  // The count must not be zero, so the week of traffic really became vehicles.
  EXPECT_EQ(r.out.find("(0 vehicles", saved), std::string::npos) << r.out;
}

struct FirmwareCase {
  const char* model;
  const char* version;
  // The exit code expected from the batch; 200 marks a unit refused for its firmware.
  int exitCode;
};

TEST_F(BatchCounterTest, UnitsWithOldFirmwareAreLeftAlone) {
  const FirmwareCase cases[] = {
      {"KD2100", "V2.20", 200},  // device kind 3 below V2.25
      {"KD4100", "V2.24", 200},  // device kind 5
      {"KD4100", "V2.25", 0},
      {"KD2102", "V2.10", 0},  // other kinds have no minimum
  };
  for (const FirmwareCase& f : cases) {
    SCOPED_TRACE(std::string(f.model) + " " + f.version);
    SimulatorConfig c = TrafficUnit(SimProtocol::Newer);
    c.modelCode = f.model;
    c.versionText = f.version;
    StartUnit(c);
    const std::vector<std::uint8_t> memory = UnitMemory();
    // Removes the previous case's file, so the existence check applies to this case alone.
    std::filesystem::remove(home.File("study.owb"));
    ProgramResult r =
        Run({"/C", Device(), "/ID", "OTHER", "/D", "/S", home.File("study.owb"), "/CLEAR"});
    EXPECT_EQ(r.exitCode, f.exitCode) << r.err;
    // A refused unit gets no ID write, no download file and no clear.
    if (f.exitCode == 200) {
      EXPECT_EQ(UnitMemory(), memory);
      EXPECT_EQ(UnitSiteId(), "ELM ST");
      EXPECT_FALSE(std::filesystem::exists(home.File("study.owb")));
    } else {
      EXPECT_TRUE(UnitMemory().empty());
      EXPECT_EQ(MemoryOfFile(home.File("study.owb")), memory);
    }
    // Stops this unit before the next case starts its own.
    simulator.reset();
  }
}

TEST_F(BatchCounterTest, UpdatesTheFirmwareFromAnImage) {
  SimulatorConfig c = TrafficUnit(SimProtocol::Newer);
  // updatedVersionText is the version the unit reports once the image is written, which lets the
  // /ID that follows pass the firmware check.
  c.versionText = "V2.20";  // too old for the ID write until it is updated
  c.updatedVersionText = "V2.31";
  StartUnit(c);
  // The space in the file name, like the one in "NEW 1", checks that an argument containing a
  // space arrives as one word.
  const std::string image = home.File("kd 231.hex");
  WriteWholeFile(image, HexImage(0, sim::GeneratePageData(700, 3)));

  ProgramResult r = Run({"/C", Device(), "/FIRMWARE", image, "/ID", "NEW 1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  HexFile hex;
  ASSERT_EQ(hex.Load(image, 65536, 256), 0);
  std::map<std::uint32_t, std::vector<std::uint8_t>> expected;
  // Only blocks that the image fills are expected to be written to the unit, keyed by their start
  // address.
  for (const HexBlock& b : hex.blocks())
    if (b.fill > 0) expected[b.start] = b.bytes;
  EXPECT_EQ(simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootBlocks(); }), expected);
  EXPECT_EQ(UnitSiteId(), "NEW 1");
  EXPECT_NE(LogOf(home).find("Command: Update firmware successful."), std::string::npos);

  // The unit's flash refuses the first block four times.
  simulator->WithUnit([](sim::SimulatedUnit& u) { u.RejectBlockWrites(4); });
  r = Run({"/C", Device(), "/FIRMWARE", image});
  // Exit code 150 is the failed firmware update; the log names the block and the unit's error.
  EXPECT_EQ(r.exitCode, 150);
  EXPECT_NE(r.err.find("the firmware update from " + image + " failed"), std::string::npos) << r.err;
  EXPECT_NE(LogOf(home).find("Fatal error: Writing block 0 failed! (error: 3)  Update aborted."), std::string::npos);
}

// A port that is not there is refused by name before any port is opened or scanned.
TEST_F(BatchCounterTest, MissingPortsCannotBeConnected) {
  // One port given as a path and one given as a number. Both must fail with exit code 100, create
  // no file and never reach an " opened (" log line.
  const std::map<std::string, std::string> said = {
      {"/dev/owb-no-such-port", "/dev/owb-no-such-port: no such device"},
      {"250", "there is no serial port 250"}};
  for (const auto& [port, text] : said) {
    SCOPED_TRACE(port);
    ProgramResult r = Run({"/C", port, "/D", "/S", home.File("study.owb")});
    EXPECT_EQ(r.exitCode, 100);
    EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home.File("study.owb")));
    EXPECT_EQ(LogOf(home).find(" opened ("), std::string::npos) << LogOf(home);
    EXPECT_NE(LogOf(home).find("Batch: " + text), std::string::npos) << LogOf(home);
  }
}

TEST_F(BatchCounterTest, ProgressBarOnlyOnATerminal) {
  StartUnit(TrafficUnit(SimProtocol::Newer));
  ProgramResult r =
      Run({"/C", Device(), "/D", "/S", home.File("study.owb")}, /*stderrTerminal=*/true);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The progress bar redraws itself with a carriage return; this checks its final, full state.
  EXPECT_NE(r.err.find("\r[########################################] 100%"), std::string::npos)
      << r.err;
}

// The batch's counter inside the test process, where the port list and the waiting limits can be
// chosen.
class CounterInProcessTest : public BatchCounterTest {
 protected:
  // An application whose serial ports are listed from a folder of the test.
  void StartApp(const std::string& commandLine) {
    OWBBase::Environment env;
    std::string homePath = home.path();
    // Only OWB_HOME is set, pointing at the test folder; every other variable reads as absent.
    env.env = [homePath](std::string_view name) -> std::optional<std::string> {
      if (name == "OWB_HOME") return homePath;
      return std::nullopt;
    };
    env.registry = std::make_unique<MemoryRegistryStore>();
    // Serial ports are listed from the test's own dev and sys folders, so the list holds only what
    // ListPort puts there.
    env.serialDevices.devDir = home.File("dev");
    env.serialDevices.sysTtyDir = home.File("sys");
    app = std::make_unique<OWBBase>(std::move(env));
    app->Initialize("1.0.0.1", false, commandLine);
  }
  void ListPort(const std::string& name, const std::string& target) {
    std::filesystem::create_directories(home.File("dev"));
    // The link's target need not exist; ttyUSB0 below points at an adapter that is absent.
    std::filesystem::create_symlink(target, home.File("dev/" + name));
  }
  int RunBatchHere(CommThreadCounter& counter) {
    // Parses the command line given to StartApp and runs the batch on the supplied counter,
    // writing to the test's stdout and stderr.
    return RunBatch(*app, ParseProgramCommandLine(*app), &counter, stdout, stderr);
  }

  std::unique_ptr<OWBBase> app;
};

TEST_F(CounterInProcessTest, PortNumberOfTheListAndScan) {
  StartUnit(TrafficUnit(SimProtocol::Newer));
  ListPort("ttyUSB0", "/dev/owb-absent-adapter");
  ListPort("ttyUSB1", Device());
  // "/C 2" picks a port by its number in the list, while a bare "/C" scans. Either way the unit is
  // found behind ttyUSB1, past the absent ttyUSB0, and comDevice stays empty.
  for (const char* connect : {"/C 2", "/C"}) {
    SCOPED_TRACE(connect);
    std::filesystem::remove(home.File("study.owb"));
    StartApp(std::string("orlenta-workbench ") + connect + " /D /S \"" + home.File("study.owb") +
             "\"");
    ASSERT_EQ(ParseProgramCommandLine(*app).comDevice, "");
    CommThreadCounter counter(*app);
    EXPECT_EQ(RunBatchHere(counter), 0);
    EXPECT_EQ(MemoryOfFile(home.File("study.owb")), UnitMemory());
    // The batch disconnects before it returns.
    EXPECT_FALSE(app->IsConnected());
  }
}

TEST_F(CounterInProcessTest, PortWithoutAnAnsweringUnit) {
  int master = -1;
  int slave = -1;
  // A pseudo-terminal with nothing on its far side, so the port opens but no counter answers.
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string path = ttyname(slave);
  StartApp("orlenta-workbench /C \"" + path + "\" /D");
  // Short waiting limits keep the run under 5 s. The problem text reports the 300 ms connect
  // limit.
  CommThreadCounter counter(*app, {.connectMs = 300, .lostUnitMs = 300});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunBatchHere(counter), 100);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(app->IsConnected());
  const std::string problem = "port " + path + " opened, but no counter answered within 300 ms";
  EXPECT_EQ(counter.Problem(), problem);
  EXPECT_NE(LogOf(home).find("Batch: " + problem), std::string::npos) << LogOf(home);
  close(slave);
  close(master);
}

TEST_F(CounterInProcessTest, UnitThatGoesAwayEndsTheWaitingCommand) {
  StartUnit(TrafficUnit(SimProtocol::Newer));
  StartApp("orlenta-workbench");
  CommThreadCounter counter(*app, {.connectMs = 5000, .lostUnitMs = 300});
  ASSERT_TRUE(counter.Connect(0, Device()));
  // Destroying the simulator takes the unit away while the connection is still open.
  simulator.reset();
  // The thread notices when its pings go unanswered; the command then waits for the unit to
  // come back, but no longer than the limit.
  const auto gone = std::chrono::steady_clock::now();
  // Polls every millisecond, for at most 10 s, until the thread marks the unit as lost.
  while (app->UnitConnected() && std::chrono::steady_clock::now() - gone < std::chrono::seconds(10))
    usleep(1000);
  ASSERT_FALSE(app->UnitConnected());
  DeviceData unit;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(counter.Download(unit));
  const auto waited = std::chrono::steady_clock::now() - start;
  // The download waits at least lostUnitMs for the unit to return before giving up.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::seconds(5));
  // The download entry is lowered again, so it does not run once a unit answers.
  EXPECT_FALSE(app->commandBlock.IsSet(cmd::kDownload));
  // Disconnecting still succeeds with the unit gone.
  EXPECT_TRUE(counter.Disconnect());
}

}  // namespace
}  // namespace owb::test
