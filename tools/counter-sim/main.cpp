// counter-sim: a simulated traffic counter on a pseudo-terminal, for trying the program (or a
// script) against any model without hardware. Prints "DEVICE <path>" once the device exists,
// then takes commands on standard input until "quit", SIGINT or SIGTERM.

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "counter_simulator.h"
#include "study/model_table.h"

namespace {

// Set by OnSignal on SIGINT or SIGTERM, or by the "quit" command; the command loop checks it each
// time round, so at most about 200 ms after a signal the simulator stops. A volatile sig_atomic_t
// is the type a signal handler may write.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Printed on --help, and after the message for an option without a value or an option the parser
// does not accept.
const char kUsage[] =
    "usage: counter-sim [options]\n"
    "  --model CODE            model code of the unit (default: the memory's, else KD2100)\n"
    "  --version TEXT          firmware version text (default: the memory's, else V2.16)\n"
    "  --protocol newer|older  protocol the unit speaks (default newer)\n"
    "  --memory flash|nand     memory kind of a newer unit (default flash)\n"
    "  --flash SIZE:PAGES      flash page size and page count\n"
    "  --nand SIZE:PAGES:BLOCKS  NAND page size, pages per block and blocks\n"
    "  --image FILE            memory from a file of raw bytes\n"
    "  --study FILE            memory, model and geometry from a study data file\n"
    "  --scenario FILE         memory of the traffic generator's study for a scenario file\n"
    "                          (default: the bundled sample, a week on a two-lane road)\n"
    "  --traffic OPTIONS       the same for scenario options such as \"days=1;volume=500,400\"\n"
    "  --generate BYTES        memory of generated page data instead of traffic\n"
    "  --seed N                seed of the generated data\n"
    "  --serial TEXT           serial number\n"
    "  --site TEXT             site identifier\n"
    "  --clock-offset SECONDS  unit clock minus the computer's\n"
    "  --dwell-raw N           dwell byte as the unit stores it\n"
    "  --voltage N             battery voltage in hundredths of a volt\n"
    "  --passwords WORK:ADMIN  switch passwords on with these two\n"
    "  --update-version TEXT   version text reported after a firmware update\n"
    "  --reject-blocks N       refuse the first N firmware block writes\n"
    "  --fault NAME[:COUNT]    spoil the first replies: silence drop extra checksum nak can esc slow\n"
    "  --slow-ms N             delay of slow replies (default 400)\n"
    "  --log FILE              append every request and reply to FILE\n"
    "options may come in any order; the memory's model, version and geometry give way to\n"
    "--model, --version, --protocol, --memory, --flash and --nand\n"
    "commands on standard input: fault NAME [COUNT] | slow MS | lock | reject-blocks N | frames | quit\n";

// The options that choose the unit's memory, taken before all others.
bool IsMemoryOption(const std::string& opt) {
  // These six are handled in the first pass over the arguments and skipped in the second; every
  // other option is handled the other way round.
  return opt == "--image" || opt == "--study" || opt == "--scenario" || opt == "--traffic" ||
         opt == "--generate" || opt == "--seed";
}

// Without a memory option the unit holds the bundled sample's week of traffic, so that a
// download decodes to vehicles.
std::string LoadSampleTraffic(owb::sim::SimulatorConfig& config) {
  // OWB_SAMPLE_SCENARIO is a build-time path whose file is read as scenario text, the same as
  // --scenario would read it.
  std::vector<std::uint8_t> bytes;
  if (owb::sim::LoadRawMemory(OWB_SAMPLE_SCENARIO, bytes) != 0) {
    return std::string("cannot read the sample scenario ") + OWB_SAMPLE_SCENARIO +
           " (give --scenario, --study or --generate)";
  }
  std::string error = owb::sim::LoadGeneratedTraffic(std::string(bytes.begin(), bytes.end()), config);
  // A firmware the command line accepts (--version still overrides it).
  config.versionText = "V2.31";
  return error;
}

// Splits colon-separated decimal numbers into out, e.g. "528:4096" gives {528, 4096}. An empty
// part, trailing text or a value outside 0 to 65535 gives false, so every value fits the uint16
// casts. Empty text gives true with nothing added, and the callers then reject it by count.
bool SplitNumbers(const std::string& text, std::vector<long>& out) {
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ':')) {
    char* end = nullptr;
    long v = std::strtol(part.c_str(), &end, 10);
    if (part.empty() || *end != 0 || v < 0 || v > 65535) return false;
    out.push_back(v);
  }
  return true;
}

}  // namespace

// Parses the options into a SimulatorConfig, starts the simulator, announces the device path, then
// serves commands from standard input until a stop is asked for.
int main(int argc, char** argv) {
  using namespace owb::sim;
  SimulatorConfig config;
  std::vector<std::pair<Fault, int>> faults;
  int slowMs = 400;
  std::size_t generate = 0;  // bytes of page data instead of traffic; 0 = traffic
  std::uint32_t seed = 1;
  // True once any memory source has filled config; if it is still false after both passes,
  // generated page data becomes the memory.
  bool haveMemory = false;

  // Two passes make the options independent of their order: the memory first (a study or a
  // scenario brings its own model, version and geometry), then whatever the line sets itself.
  for (int pass = 0; pass < 2; ++pass) {
    // The sample is loaded at the start of the second pass, after the memory options and before
    // the others, so --model, --version and the geometry options still override what it brings.
    // "--generate 0" behaves as if --generate were absent.
    if (pass == 1 && !haveMemory && generate == 0) {
      if (std::string error = LoadSampleTraffic(config); !error.empty()) {
        std::fprintf(stderr, "counter-sim: %s\n", error.c_str());
        return 1;
      }
      haveMemory = true;
    }
    // Both passes walk every argument. Help and missing values are checked in both, so they
    // already end the program in the first pass.
    for (int i = 1; i < argc; ++i) {
      std::string opt = argv[i];
      if (opt == "--help" || opt == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      }
      // Every option other than --help takes a value, so an option in last place with nothing
      // after it is an error.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "counter-sim: %s needs a value\n%s", opt.c_str(), kUsage);
        return 2;
      }
      // The value is consumed before the pass filter, so i stays on option names in both passes.
      std::string value = argv[++i];
      if (IsMemoryOption(opt) != (pass == 0)) continue;
      std::vector<long> numbers;
      if (opt == "--model") {
        config.modelCode = value;
      } else if (opt == "--version") {
        config.versionText = value;
      } else if (opt == "--protocol" && (value == "newer" || value == "older")) {
        config.protocol = value == "newer" ? SimProtocol::Newer : SimProtocol::Older;
      } else if (opt == "--memory" && (value == "flash" || value == "nand")) {
        config.memory = value == "flash" ? SimMemory::Flash : SimMemory::Nand;
      } else if (opt == "--flash" && SplitNumbers(value, numbers) && numbers.size() == 2 && numbers[0] > 0) {
        config.pageSize = static_cast<std::uint16_t>(numbers[0]);
        config.pageCount = static_cast<std::uint16_t>(numbers[1]);
      } else if (opt == "--nand" && SplitNumbers(value, numbers) && numbers.size() == 3 && numbers[0] > 0 && numbers[1] > 0) {
        config.nandPageSize = static_cast<std::uint16_t>(numbers[0]);
        config.pagesPerBlock = static_cast<std::uint16_t>(numbers[1]);
        config.blockCount = static_cast<std::uint16_t>(numbers[2]);
      } else if (opt == "--image") {
        // A raw image brings only bytes; model, version and geometry stay as they are or as the
        // other options set them.
        if (LoadRawMemory(value, config.memoryImage) != 0) {
          std::fprintf(stderr, "counter-sim: cannot read %s\n", value.c_str());
          return 1;
        }
        haveMemory = true;
      } else if (opt == "--study") {
        if (int r = LoadStudyMemory(value, config); r != 0) {
          std::fprintf(stderr, "counter-sim: cannot read the study %s (%d)\n", value.c_str(), r);
          return 1;
        }
        haveMemory = true;
      } else if (opt == "--scenario" || opt == "--traffic") {
        std::string text;
        if (opt == "--scenario") {
          std::vector<std::uint8_t> bytes;
          if (LoadRawMemory(value, bytes) != 0) {
            std::fprintf(stderr, "counter-sim: cannot read %s\n", value.c_str());
            return 1;
          }
          text.assign(bytes.begin(), bytes.end());
        } else {
          text = value;
          // Turns "days=1;volume=500,400" into two scenario lines, "days=1" and "volume=500,400".
          for (char& ch : text) ch = ch == ';' ? '\n' : ch;
        }
        if (std::string error = LoadGeneratedTraffic(text, config); !error.empty()) {
          std::fprintf(stderr, "counter-sim: %s\n", error.c_str());
          return 1;
        }
        haveMemory = true;
      } else if (opt == "--generate") {
        // Not a memory load: haveMemory stays false, so the data is generated only when no other
        // memory source was given. Next to --study or --scenario, this option and --seed have no
        // effect.
        generate = std::strtoul(value.c_str(), nullptr, 10);
      } else if (opt == "--seed") {
        seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
      } else if (opt == "--serial") {
        config.serialNumber = value;
      } else if (opt == "--site") {
        config.siteId = value;
      } else if (opt == "--clock-offset") {
        config.clockOffsetSeconds = std::strtoll(value.c_str(), nullptr, 10);
      } else if (opt == "--dwell-raw") {
        config.dwellRaw = static_cast<std::uint8_t>(std::strtoul(value.c_str(), nullptr, 10));
      } else if (opt == "--voltage") {
        config.voltage = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
      } else if (opt == "--passwords" && value.find(':') != std::string::npos) {
        config.passwordsEnabled = true;
        config.workingPassword = value.substr(0, value.find(':'));
        config.adminPassword = value.substr(value.find(':') + 1);
      } else if (opt == "--update-version") {
        config.updatedVersionText = value;
      } else if (opt == "--reject-blocks") {
        config.rejectedBlockWrites = std::atoi(value.c_str());
      } else if (opt == "--fault") {
        std::string name = value.substr(0, value.find(':'));
        // Without ":COUNT" the count is 1. Text that atoi cannot read gives 0, which the check
        // below rejects.
        int count = value.find(':') == std::string::npos ? 1 : std::atoi(value.c_str() + value.find(':') + 1);
        std::optional<Fault> fault = ParseFault(name);
        if (!fault || count < 1) {
          std::fprintf(stderr, "counter-sim: unknown fault %s\n", value.c_str());
          return 2;
        }
        // Kept until the simulator exists and injected before Start, so these faults spoil the
        // very first replies.
        faults.emplace_back(*fault, count);
      } else if (opt == "--slow-ms") {
        slowMs = std::atoi(value.c_str());
      } else if (opt == "--log") {
        config.frameLogPath = value;
      } else {
        std::fprintf(stderr, "counter-sim: bad option %s %s\n%s", opt.c_str(), value.c_str(), kUsage);
        return 2;
      }
    }
  }
  if (!haveMemory) config.memoryImage = GeneratePageData(generate, seed);

  CounterSimulator simulator(config);
  simulator.SetSlowReplyMs(slowMs);
  // Injected in command-line order; each is queued after those before it.
  for (auto [fault, count] : faults) simulator.InjectFault(fault, count);
  std::string error;
  // The signal handlers are installed, and the DEVICE line printed, only after the pseudo-terminal
  // exists.
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "counter-sim: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("DEVICE %s\n", simulator.devicePath().c_str());
  // Standard output may be a pipe and fully buffered; the flush lets a script waiting for the
  // DEVICE line go on at once.
  std::fflush(stdout);

  bool stdinOpen = true;
  std::string pending;
  while (!gStop) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // The 200 ms timeout lets the loop see gStop even when no input arrives.
    if (!stdinOpen || poll(&p, 1, 200) <= 0) {
      // Once standard input has ended, the loop only sleeps and checks gStop, since polling a
      // closed input would report it ready at once.
      if (!stdinOpen) usleep(200000);
      continue;
    }
    char buf[256];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      // End of input or a read error: the device keeps serving, so a script that closes its end of
      // the pipe does not remove the unit.
      stdinOpen = false;  // keep serving until a signal
      continue;
    }
    // Only complete lines are run; a partial line waits here for the rest of its bytes.
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::istringstream line(pending.substr(0, eol));
      pending.erase(0, eol + 1);
      std::string command;
      line >> command;
      if (command == "quit") {
        // The remaining complete lines in pending are still run before the outer loop ends.
        gStop = 1;
      } else if (command == "fault") {
        std::string name;
        int count = 1;
        line >> name >> count;
        if (std::optional<Fault> fault = ParseFault(name)) {
          // A count that is missing, 0 or negative becomes 1.
          simulator.InjectFault(*fault, count < 1 ? 1 : count);
          std::printf("OK\n");
        } else {
          std::printf("ERROR unknown fault\n");
        }
      } else if (command == "slow") {
        int ms = 0;
        line >> ms;
        // "slow" without a number sets the delay to 0.
        simulator.SetSlowReplyMs(ms);
        std::printf("OK\n");
      } else if (command == "lock") {
        // WithUnit runs the lambda under the simulator's lock, so the change never falls in the
        // middle of an exchange on the serving thread.
        simulator.WithUnit([](SimulatedUnit& unit) { unit.Lock(); });
        std::printf("OK\n");
      } else if (command == "reject-blocks") {
        int count = 0;
        line >> count;
        simulator.WithUnit([count](SimulatedUnit& unit) { unit.RejectBlockWrites(count); });
        std::printf("OK\n");
      } else if (command == "frames") {
        // The number of frames kept now, not RequestsSeen.
        std::printf("FRAMES %zu\n", simulator.Frames().size());
      } else if (!command.empty()) {
        // Blank lines get no answer; unknown words get an error line.
        std::printf("ERROR unknown command\n");
      }
      std::fflush(stdout);
    }
  }
  simulator.Stop();
  return 0;
}
