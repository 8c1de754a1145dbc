#pragma once
// A counter on a pseudo-terminal: the product opens the device path through its real serial
// link and talks to a simulated unit that speaks the newer or the older protocol and the boot
// loader. Faults can be injected into the next replies, and every request is logged. Runs on
// its own thread; usable from tests and from the counter-sim program.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "comms/frame_codec.h"
#include "simulated_unit.h"

namespace owb::sim {

enum class Fault {
  Silence,        // no reply at all
  DropByte,       // the reply's last byte is missing
  ExtraByte,      // one byte too many, before the reply's last byte
  WrongChecksum,  // the reply's last byte is altered
  Nak,            // refuse (0x15)
  Can,            // cancel (0x18)
  Esc,            // locked (0x1B)
  Slow,           // the reply comes after the slow delay
};

const char* FaultName(Fault fault);
std::optional<Fault> ParseFault(std::string_view name);

struct SeenFrame {
  std::uint64_t atMs = 0;   // since the simulator started
  std::string channel;      // "newer", "older" or "boot"
  std::uint8_t lead = 0;    // newer protocol only
  std::uint8_t letter = 0;
  Bytes payload;            // payload or argument bytes
  bool checksumOk = true;
  Bytes reply;              // what went back (after any fault)
  std::string fault;        // the fault applied, if any
};

class CounterSimulator {
 public:
  // clock: the computer's local time the unit's clock starts from; null takes the system's.
  explicit CounterSimulator(SimulatorConfig config, const WallClock* clock = nullptr);
  ~CounterSimulator();
  CounterSimulator(const CounterSimulator&) = delete;
  CounterSimulator& operator=(const CounterSimulator&) = delete;

  // Creates the pseudo-terminal and starts serving; false (with a reason) when it cannot.
  bool Start(std::string* error = nullptr);
  void Stop();
  // The device path the product opens.
  const std::string& devicePath() const { return devicePath_; }

  // Applies the fault to the next `count` replies, after the faults already queued.
  void InjectFault(Fault fault, int count = 1);
  // Applies the fault to `count` replies to one request (its letter, and for the newer protocol
  // its lead byte; lead 0 takes any), after letting `skip` of them pass unharmed. Requests of
  // other letters are answered normally meanwhile.
  void InjectFaultOn(std::uint8_t lead, std::uint8_t letter, Fault fault, int count = 1, int skip = 0);
  void ClearFaults();
  void SetSlowReplyMs(int ms);
  // A pulled cable: while unplugged the unit hears nothing and says nothing.
  void SetUnplugged(bool unplugged);

  std::vector<SeenFrame> Frames() const;
  void ClearFrames();
  // Requests seen since the start (ClearFrames does not reset it), and those answered: counted
  // once the whole answer is on the line (a slow one after its delay) or was withheld. Nothing
  // more comes unasked once both are equal.
  std::size_t RequestsSeen() const { return seen_.load(); }
  std::size_t Answered() const { return answered_.load(); }

  // Runs f on the unit under the simulator's lock (state checks, changes between exchanges).
  template <typename F>
  auto WithUnit(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(*unit_);
  }

 private:
  // Older-protocol and boot-loader commands: ">", a letter, argument bytes.
  struct CommandParser {
    enum class State { Hunt, Letter, Args } state = State::Hunt;
    std::uint8_t letter = 0;
    Bytes args;
    std::size_t need = 0;
    void Reset() {
      state = State::Hunt;
      args.clear();
    }
  };

  void Serve();
  void ProcessByte(std::uint8_t byte);
  // A complete command with its answer, once its last byte has arrived.
  std::optional<std::pair<SeenFrame, Bytes>> FeedCommand(std::uint8_t byte, bool boot);
  void Answer(SeenFrame frame, Bytes reply);
  void SendBytes(const Bytes& bytes);
  void LogFrame(const SeenFrame& frame);
  std::uint64_t ElapsedMs() const;

  SimulatorConfig config_;
  const WallClock* clock_;
  std::unique_ptr<SimulatedUnit> unit_;
  mutable std::mutex mutex_;
  struct TargetedFault {
    std::uint8_t lead;
    std::uint8_t letter;
    Fault fault;
    int count;
    int skip;
  };
  // The fault for a reply to this request, if any is waiting for it.
  std::optional<Fault> TakeFault(const SeenFrame& frame);

  std::deque<Fault> faults_;
  std::vector<TargetedFault> targetedFaults_;
  int slowMs_ = 400;
  bool unplugged_ = false;
  std::vector<SeenFrame> frames_;
  std::atomic<std::size_t> seen_{0};
  std::atomic<std::size_t> answered_{0};

  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  std::string devicePath_;
  std::thread thread_;
  bool running_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastByte_;
  std::chrono::steady_clock::time_point lastLiveLine_;

  qvk::RequestParser newerParser_;
  CommandParser commandParser_;
  SimulatedUnit::Mode parsedMode_ = SimulatedUnit::Mode::Application;
};

}  // namespace owb::sim
