#pragma once
// The serial link to a counter: the list of ports present, opening one with the line speed
// probe, the fixed time-outs every protocol rests on, speed changes, and the two ways of
// choosing a port (a given one, or a scan until a counter answers).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comms/byte_stream.h"
#include "comms/monotonic_clock.h"
#include "platform/serial_port.h"

namespace owb {

// The serial ports found at start-up. A port's number is its place in the sorted device list
// (1 for the first); the user picks a port by that number or names a device path.
struct ComPortList {
  static constexpr std::size_t kMaxPorts = 256;
  std::vector<std::int32_t> numbers;
  std::vector<std::string> paths;  // device path of each entry of numbers

  std::size_t count() const { return numbers.size(); }
  // The device of a port number; empty when it is not listed.
  std::string PathOf(std::int32_t number) const;
  // The port number of a device path; 0 when it is not listed.
  std::int32_t NumberOf(std::string_view path) const;
};

ComPortList EnumerateComPorts(const SerialDeviceRoots& roots = {});

// What the link tells the window; every call is optional.
class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  virtual void PortOpened(std::int32_t /*portNumber*/, const std::string& /*path*/) {}
  virtual void PortClosed(std::int32_t /*portNumber*/, const std::string& /*path*/) {}
  virtual void DeviceConnected() {}
  // Lets the user interface handle its pending events between ports of a scan.
  virtual void ProcessMessages() {}
};

class SerialLink : public ByteStream {
 public:
  using PortOpener = std::function<std::unique_ptr<SerialPort>(const std::string& path, const SerialTimeouts&)>;
  using Probe = std::function<bool(SerialLink&)>;

  struct Options {
    PortOpener opener;                 // empty: the POSIX serial device
    SerialTimeouts timeouts;           // the counters' fixed values unless a test says otherwise
    MonotonicClock* clock = nullptr;   // null: the steady clock
    LinkEvents* events = nullptr;
  };

  // Every conversation starts at this rate; only downloads go faster.
  static constexpr std::uint32_t kBaseSpeed = 115200;

  explicit SerialLink(ComPortList ports = {});
  SerialLink(ComPortList ports, Options options);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // 0 open, -1 port number below 1, 1 cannot be opened (not listed, missing, in use, not a
  // serial device).
  int Open(std::int32_t portNumber);
  // The same for a device path; 0 or 1.
  int OpenPath(const std::string& path);
  // 0 closed, 1 nothing was open.
  int Close();
  // 0 done, 1 state unreadable (or no port open), 2 rate not expressible, 3 refused.
  int SetSpeed(std::uint32_t bitsPerSecond);

  void Purge() override;
  std::size_t Write(const std::uint8_t* data, std::size_t count) override;
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override;

  // Opens one port without asking whether a counter answers; returns the result of Open.
  int ConnectTo(std::int32_t portNumber);
  // A port given as its number ("3"), as "COM3", or as a device path.
  int ConnectTo(std::string_view portName);
  // Tries the ports in order until the probe says a counter answered: 0 found (link left
  // open), 1 none.
  int ScanPorts(std::span<const std::int32_t> ports, const Probe& probe);

  bool isOpen() const { return port_ != nullptr; }
  std::int32_t portNumber() const { return portNumber_; }
  const std::string& portPath() const { return portPath_; }
  std::uint32_t highestSpeed() const { return highestSpeed_; }
  bool attemptFinished() const { return attemptFinished_.load(std::memory_order_acquire); }
  const ComPortList& ports() const { return ports_; }

 private:
  void FinishAttempt() { attemptFinished_.store(true, std::memory_order_release); }

  ComPortList ports_;
  Options options_;
  std::unique_ptr<SerialPort> port_;
  std::int32_t portNumber_ = 0;
  std::string portPath_;
  std::uint32_t highestSpeed_ = kBaseSpeed;
  std::atomic<bool> attemptFinished_{false};
};

}  // namespace owb
