#pragma once
// A serial device seen as a byte pipe with the fixed time-outs the counter protocols are built
// on. Everything above this interface (link, framing, protocols) is portable; the POSIX
// implementation below is the only code that touches termios.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace owb {

// Milliseconds. A read of N bytes gives up after readTotalConstant + readTotalMultiplier * N,
// or as soon as readInterval passes without a byte; a write of N bytes gives up after
// writeTotalConstant + writeTotalMultiplier * N.
struct SerialTimeouts {
  int readInterval = 200;
  int readTotalMultiplier = 1;
  int readTotalConstant = 200;
  int writeTotalMultiplier = 10;
  int writeTotalConstant = 250;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Switches to bitsPerSecond, 8 data bits, no parity, 1 stop bit: 0 on success, 1 when the
  // port's state cannot be read, 2 when the rate is not one the platform can express, 3 when
  // the driver refuses it.
  virtual int SetLineSpeed(std::uint32_t bitsPerSecond) = 0;
  // Blocking transfers bounded by the time-outs; the number of bytes actually moved.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
  // Returns once the bytes have left (or the time-out expired).
  virtual std::size_t Write(const std::uint8_t* data, std::size_t count) = 0;
  // Drops bytes received but not yet read. Output is never discarded: a request the counter
  // has not read yet must still reach it.
  virtual void DiscardInput() = 0;
  // Clears a break condition and pending line errors.
  virtual void ClearLineErrors() = 0;
};

// Opens a POSIX terminal device for exclusive use in raw 8N1 mode with the given time-outs; the
// device's previous settings are put back when the object is destroyed. Null when the path
// cannot be opened, is not a terminal or is in use.
std::unique_ptr<SerialPort> OpenPosixSerialPort(const std::string& path,
                                                const SerialTimeouts& timeouts = {});

// Where the serial devices are looked for; tests point both at folders of their own.
struct SerialDeviceRoots {
  std::string devDir = "/dev";
  std::string sysTtyDir = "/sys/class/tty";
};

// The serial devices present: ttyS* (only those with a UART behind them), ttyUSB* and ttyACM*,
// sorted by family name and then by number (ttyS2 before ttyS10).
std::vector<std::string> ListSerialDevices(const SerialDeviceRoots& roots = {});

}  // namespace owb
