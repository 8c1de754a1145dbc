/*
 * Lists serial devices as numbered ports, opens one by number or path, and records the fastest
 * speed the driver accepts before dropping back to the base rate. ConnectTo and ScanPorts record
 * the open port, report it to optional listeners and mark the attempt finished on every exit path.
 */
#include "comms/serial_link.h"

#include <algorithm>

#include "core/text_util.h"

namespace owb {
namespace {

// The fastest rates a USB-serial adapter may take, tried in this order when a port opens.
constexpr std::uint32_t kProbeSpeeds[] = {921600, 460800, 230400};

// "7" or "COM7" (any letter case); 0 when the text is neither.
std::int32_t ParsePortNumber(std::string_view text) {
  // Only text longer than three characters loses its prefix, so "COM7" becomes "7". "com" alone or
  // "COMx" then fails the digit test and gives 0.
  if (text.size() > 3 && EqualsIgnoreCase(text.substr(0, 3), "com")) text.remove_prefix(3);
  // At most nine digits keeps the value within int32 range. "0" parses to 0, which callers treat
  // the same as not a number.
  if (text.empty() || text.size() > 9) return 0;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return static_cast<std::int32_t>(ParseDecimalOrZero(text));
}

}  // namespace

std::string ComPortList::PathOf(std::int32_t number) const {
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] == number) return paths[i];
  }
  return {};
}

std::int32_t ComPortList::NumberOf(std::string_view path) const {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (paths[i] == path) return numbers[i];
  }
  return 0;
}

ComPortList EnumerateComPorts(const SerialDeviceRoots& roots) {
  ComPortList list;
  std::vector<std::string> devices = ListSerialDevices(roots);
  // Numbers are 1-based positions in the device list order; any device past the 256th is dropped.
  for (std::size_t i = 0; i < devices.size() && i < ComPortList::kMaxPorts; ++i) {
    list.numbers.push_back(static_cast<std::int32_t>(i + 1));
    list.paths.push_back(devices[i]);
  }
  return list;
}

SerialLink::SerialLink(ComPortList ports) : SerialLink(std::move(ports), Options{}) {}

SerialLink::SerialLink(ComPortList ports, Options options) : ports_(std::move(ports)), options_(std::move(options)) {
  if (!options_.opener) options_.opener = OpenPosixSerialPort;
  if (options_.clock == nullptr) options_.clock = &DefaultMonotonicClock();
}

SerialLink::~SerialLink() { Close(); }

int SerialLink::Open(std::int32_t portNumber) {
  if (portNumber < 1) return -1;
  std::string path = ports_.PathOf(portNumber);
  // An unlisted number reports the same 1 as a port that fails to open.
  if (path.empty()) return 1;
  return OpenPath(path);
}

int SerialLink::OpenPath(const std::string& path) {
  // Reopening closes the old port first, so at most one port is held.
  if (port_) Close();
  port_ = options_.opener(path, options_.timeouts);
  if (!port_) return 1;
  portPath_ = path;
  // Record the fastest rate the driver takes; drivers that refuse them all are normal.
  highestSpeed_ = kBaseSpeed;
  // Speeds are tried fastest first and the first accepted one wins. For example, a driver refusing
  // 921600 but taking 460800 records 460800.
  for (std::uint32_t speed : kProbeSpeeds) {
    if (port_->SetLineSpeed(speed) == 0) {
      highestSpeed_ = speed;
      break;
    }
  }
  // Every conversation starts at the base rate whatever the driver could do.
  port_->SetLineSpeed(kBaseSpeed);
  port_->ClearLineErrors();
  port_->DiscardInput();
  return 0;
}

int SerialLink::Close() {
  if (!port_) return 1;
  port_.reset();
  return 0;
}

int SerialLink::SetSpeed(std::uint32_t bitsPerSecond) {
  if (!port_) return 1;
  return port_->SetLineSpeed(bitsPerSecond);
}

void SerialLink::Purge() {
  if (port_) port_->DiscardInput();
}

std::size_t SerialLink::Write(const std::uint8_t* data, std::size_t count) {
  // A null buffer with a zero count still reaches the port. With a nonzero count, or with no port
  // open, nothing moves and 0 comes back.
  if (!port_ || (data == nullptr && count != 0)) return 0;
  return port_->Write(data, count);
}

std::size_t SerialLink::Read(std::uint8_t* buffer, std::size_t count) {
  if (!port_ || (buffer == nullptr && count != 0)) return 0;
  return port_->Read(buffer, count);
}

int SerialLink::ConnectTo(std::int32_t portNumber) {
  int result = Open(portNumber);
  if (result == 0) {
    portNumber_ = portNumber;
    if (options_.events) options_.events->PortOpened(portNumber_, portPath_);
  } else {
    portNumber_ = 0;
    portPath_.clear();
  }
  FinishAttempt();
  return result;
}

int SerialLink::ConnectTo(std::string_view portName) {
  // A name that parses as a port number takes the numbered route. Anything else is opened as a
  // device path, whose number is 0 when it is not in the list.
  std::int32_t number = ParsePortNumber(portName);
  if (number != 0) return ConnectTo(number);
  int result = portName.empty() ? 1 : OpenPath(std::string(portName));
  if (result == 0) {
    portNumber_ = ports_.NumberOf(portName);
    if (options_.events) options_.events->PortOpened(portNumber_, portPath_);
  } else {
    portNumber_ = 0;
    portPath_.clear();
  }
  FinishAttempt();
  return result;
}

int SerialLink::ScanPorts(std::span<const std::int32_t> ports, const Probe& probe) {
  for (std::int32_t number : ports) {
    options_.clock->SleepMs(10);
    if (Open(number) != 0) continue;
    portNumber_ = number;
    if (options_.events) {
      options_.events->PortOpened(portNumber_, portPath_);
      options_.events->ProcessMessages();
    }
    // An empty probe counts as no answer, so each port is opened and closed again.
    if (probe && probe(*this)) {
      if (options_.events) options_.events->DeviceConnected();
      FinishAttempt();
      return 0;
    }
    Close();
    if (options_.events) {
      options_.events->PortClosed(portNumber_, portPath_);
      options_.events->ProcessMessages();
    }
    // Cleared only after the closed event, so listeners learn which port closed.
    portNumber_ = 0;
    portPath_.clear();
  }
  FinishAttempt();
  return 1;
}

}  // namespace owb
