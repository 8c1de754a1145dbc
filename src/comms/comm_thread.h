#pragma once
// The communications thread: owns the serial link and the protocol objects of one connection,
// keeps the connection alive (ping, detection again after the unit went away), runs the
// commands raised in the command block one at a time, runs live mode, and disconnects an idle
// operator after three minutes. One object serves one connection.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "comms/command_block.h"
#include "comms/command_context.h"
#include "comms/download.h"
#include "comms/firmware_choice.h"
#include "comms/protocol_detection.h"
#include "comms/serial_link.h"

namespace owb {

class TCommThread {
 public:
  struct Options {
    ComPortList ports;
    SerialLink::Options link;               // opener and time-outs (tests use their own)
    MonotonicClock* clock = nullptr;        // null: the steady clock
    const WallClock* wallClock = nullptr;   // null: the system clock
    const FirmwareList* catalogue = nullptr;
    const BuiltInFirmware* builtInFirmware = nullptr;  // images outside the catalogue
    bool limitedReleaseFirmware = false;               // the user receives limited-release images
    bool dayFirst = false;                  // dates of the unit information log lines
    std::uint64_t operatorTimeoutMs = 180000;
    std::function<void(std::string_view)> log;
  };

  // events may be null: every notification is then skipped.
  TCommThread(Options options, CommEvents* events, CommandBlock& block, CommandResult& result, DeviceData& settings);
  ~TCommThread();
  TCommThread(const TCommThread&) = delete;
  TCommThread& operator=(const TCommThread&) = delete;

  // The connect attempt, made before Start on the caller's thread: a given port (a number, "COMn"
  // or a device path) or a scan of every listed port. 0 when a port is open.
  int ConnectTo(std::string_view port);
  int ScanPorts();

  // Runs the thread body; returns once it has set its started flag.
  void Start();
  // Asks the body to leave its loop; Join waits until it has finished.
  void RequestTermination() { terminate_.store(true, std::memory_order_release); }
  void Join();

  // Blocks the calling thread until done() holds, or until the deadline when one is given;
  // returns done(). done is looked at again whenever the thread lowers or raises a command
  // entry, connects to or loses the unit, starts or ends, so it must depend on nothing else
  // (the command block and the flags below).
  template <typename Done>
  bool WaitFor(Done done, std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
    std::unique_lock<std::mutex> lock(changeMutex_);
    if (!deadline) {
      changed_.wait(lock, done);
      return true;
    }
    return changed_.wait_until(lock, *deadline, done);
  }

  // A caller gives up on a command it raised: the entry is lowered and whoever waits for it
  // is woken (the thread may be waiting for a unit that went away and would never lower it).
  void Withdraw(int entry) { Lower(entry); }

  bool started() const { return started_.load(std::memory_order_acquire); }
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  bool connected() const { return connected_.load(std::memory_order_acquire); }
  bool timedOut() const { return timedOut_.load(std::memory_order_acquire); }
  bool portOpen() const { return portOpen_; }

  // The image the next firmware updates write instead of the one chosen for the unit (a script
  // names its own); empty chooses again. Set it before raising the command.
  void SetFirmwareImage(std::string path) {
    std::lock_guard<std::mutex> lock(firmwareImageMutex_);
    firmwareImage_ = std::move(path);
  }

  // Runs f with the thread's unit record while the thread touches neither it nor the unit.
  // Not to be called from inside a notification.
  template <typename F>
  auto WithUnit(F f) {
    std::lock_guard<std::recursive_mutex> lock(unitMutex_);
    return f(static_cast<const DeviceData&>(unit_));
  }

 private:
  void Body();
  void KeepConnection();
  void ProcessCommands();
  void RunLive();
  void RunFirmwareUpdate();
  void ReadInfoAndShow();
  // Writes the result, logs "Command: <name>successful./failed." and lowers the entry.
  void Finish(int entry, int result, std::string_view logName);
  // Changes of what a caller may be waiting for, each announced to WaitFor.
  void Lower(int entry);
  void Raise(int entry);
  void SetConnected(bool connected);
  void Announce();
  bool Terminating() const { return terminate_.load(std::memory_order_acquire); }
  std::uint64_t Now() const { return clock_->NowMs(); }
  void Log(std::string_view text) const;

  Options options_;
  MonotonicClock* clock_;
  CommEvents* events_;
  CommandBlock& block_;
  CommandResult& result_;
  DeviceData& settings_;
  DeviceData unit_;
  SerialLink link_;
  CommProtocols protocols_;
  CommandContext context_;
  DownloadCounters counters_;
  std::mutex firmwareImageMutex_;
  std::string firmwareImage_;
  std::recursive_mutex unitMutex_;
  std::mutex changeMutex_;
  std::condition_variable changed_;

  std::thread thread_;
  std::atomic<bool> terminate_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> timedOut_{false};
  bool needInfo_ = false;
  bool portOpen_ = false;
  std::uint64_t lastActivity_ = 0;
};

}  // namespace owb
