/*
 * Implements the serial port interface on POSIX terminal devices, and lists the serial devices
 * present. OpenPosixSerialPort opens the device non-blocking, locks it for exclusive use, switches
 * it to raw 8N1 and keeps the old settings so the destructor can restore them. Read and Write keep
 * the descriptor non-blocking and wait with poll, so every time-out is measured on the steady
 * clock rather than by the driver. ListSerialDevices scans a device folder for three name families
 * and, for ttyS, checks the sysfs type file.
 */
#include "platform/serial_port.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace owb {
namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

SteadyTime Now() { return std::chrono::steady_clock::now(); }

// Rounds up by one millisecond. For example, 150.4 ms left truncates to 150 and becomes 151. Zero
// means the deadline has passed.
int MillisUntil(SteadyTime deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Now()).count();
  // Round up so that poll never returns just before the deadline and spins.
  return left <= 0 ? 0 : static_cast<int>(left) + 1;
}

// Only these eight rates map to termios constants. Any other rate returns false, which
// SetLineSpeed reports as 2.
bool SpeedConstant(std::uint32_t bps, speed_t& out) {
  switch (bps) {
    case 9600: out = B9600; return true;
    case 19200: out = B19200; return true;
    case 38400: out = B38400; return true;
    case 57600: out = B57600; return true;
    case 115200: out = B115200; return true;
    case 230400: out = B230400; return true;
    case 460800: out = B460800; return true;
    case 921600: out = B921600; return true;
    default: return false;
  }
}

class PosixSerialPort : public SerialPort {
 public:
  PosixSerialPort(int fd, const termios& saved, const SerialTimeouts& timeouts)
      : fd_(fd), saved_(saved), timeouts_(timeouts) {}

  // Restores the settings saved at open, then leaves exclusive mode. Closing the descriptor also
  // releases the flock taken at open.
  ~PosixSerialPort() override {
    tcsetattr(fd_, TCSANOW, &saved_);
    ioctl(fd_, TIOCNXCL);
    close(fd_);
  }

  // Starts from the current settings but applies raw 8N1 again, so the rate change also restores
  // the line format if something altered it.
  int SetLineSpeed(std::uint32_t bitsPerSecond) override {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return 1;
    speed_t speed;
    if (!SpeedConstant(bitsPerSecond, speed)) return 2;
    MakeRaw8N1(t);
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) return 2;
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return 3;
    // tcsetattr succeeds when any part of the change was taken: check the rate itself.
    termios check{};
    if (tcgetattr(fd_, &check) != 0 || cfgetospeed(&check) != speed) return 3;
    return 0;
  }

  // With the default time-outs, a 10-byte read has a total deadline of 200 + 1 × 10 = 210 ms. It
  // ends earlier once 200 ms pass since the last byte arrived, or since the start if none has
  // arrived.
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    if (count == 0) return 0;
    const SteadyTime start = Now();
    const SteadyTime totalDeadline =
        start + std::chrono::milliseconds(timeouts_.readTotalConstant +
                                          static_cast<long long>(timeouts_.readTotalMultiplier) * count);
    SteadyTime lastByte = start;
    std::size_t got = 0;
    while (got < count) {
      // Whichever of the two limits comes first applies; a wait of 0 ends the read with the bytes
      // gathered so far.
      SteadyTime deadline = std::min(totalDeadline, lastByte + std::chrono::milliseconds(timeouts_.readInterval));
      int wait = MillisUntil(deadline);
      if (wait == 0) break;
      pollfd p{fd_, POLLIN, 0};
      int ready = poll(&p, 1, wait);
      if (ready < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (ready == 0) continue;  // the loop re-checks the deadline
      ssize_t n = read(fd_, buffer + got, count - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
        lastByte = Now();
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // The other end hung up or the device failed: nothing more will come.
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || n < 0) break;
    }
    return got;
  }

  // With the default time-outs, 100 bytes may take 250 + 10 × 100 = 1250 ms. Because the
  // descriptor is non-blocking, a full output buffer gives EAGAIN, and the loop then waits for
  // POLLOUT.
  std::size_t Write(const std::uint8_t* data, std::size_t count) override {
    const SteadyTime deadline =
        Now() + std::chrono::milliseconds(timeouts_.writeTotalConstant +
                                          static_cast<long long>(timeouts_.writeTotalMultiplier) * count);
    std::size_t sent = 0;
    while (sent < count) {
      ssize_t n = write(fd_, data + sent, count - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      int wait = MillisUntil(deadline);
      if (wait == 0) break;
      pollfd p{fd_, POLLOUT, 0};
      // Interrupted polls go round again. Hang-up or error flags end the write with the count sent
      // so far.
      if (poll(&p, 1, wait) < 0 && errno != EINTR) break;
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
    }
    // The request has left before the caller goes on to wait for its answer.
    while (tcdrain(fd_) != 0 && errno == EINTR) {
    }
    return sent;
  }

  void DiscardInput() override { tcflush(fd_, TCIFLUSH); }

  void ClearLineErrors() override { ioctl(fd_, TIOCCBRK); }

  // VMIN and VTIME of 0 make read return at once with whatever is buffered, because Read does its
  // own timing with poll. Clearing CRTSCTS and IXON/IXOFF turns off flow control, and CLOCAL
  // ignores the modem control lines.
  static void MakeRaw8N1(termios& t) {
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
  }

 private:
  int fd_;
  termios saved_;
  SerialTimeouts timeouts_;
};

// The number at the end of a device name; -1 when there is none.
long TrailingNumber(const std::string& name, std::size_t prefixLength) {
  // For example, "ttyUSB12" with prefix length 6 gives 12. The bare prefix "ttyS" or "ttyS1a"
  // gives -1. The cap of 1000000 keeps the value from overflowing on a long run of digits.
  if (name.size() <= prefixLength) return -1;
  long value = 0;
  for (std::size_t i = prefixLength; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    value = value * 10 + (name[i] - '0');
    if (value > 1000000) return -1;
  }
  return value;
}

// A ttyS device node exists for every possible UART slot; only those whose type is not
// "unknown" (0) have hardware behind them.
bool UartPresent(const SerialDeviceRoots& roots, const std::string& name) {
  // A missing or unreadable type file counts as no hardware.
  std::ifstream in(roots.sysTtyDir + "/" + name + "/type");
  int type = 0;
  if (!(in >> type)) return false;
  return type != 0;
}

}  // namespace

// O_NONBLOCK lets open return without waiting for modem lines, and stays set for Read and Write,
// which depend on poll. O_NOCTTY keeps the device from becoming the controlling terminal.
std::unique_ptr<SerialPort> OpenPosixSerialPort(const std::string& path, const SerialTimeouts& timeouts) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios saved{};
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) {
    close(fd);
    return nullptr;
  }
  // Not shared: a second open of the device fails until this one closes it. The lock also
  // holds against programs running with privileges, which the exclusive mode does not stop.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    close(fd);
    return nullptr;
  }
  termios raw = saved;
  PosixSerialPort::MakeRaw8N1(raw);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    // Leaves exclusive mode before closing, since the settings were never changed.
    ioctl(fd, TIOCNXCL);
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixSerialPort>(fd, saved, timeouts);
}

// An unreadable device folder gives an empty list. The family sort is plain string order, so
// ttyACM comes before ttyS, which comes before ttyUSB; the numbers compare as integers, so ttyS2
// comes before ttyS10.
std::vector<std::string> ListSerialDevices(const SerialDeviceRoots& roots) {
  struct Found {
    std::string family;
    long number;
    std::string path;
  };
  static const char* const kFamilies[] = {"ttyS", "ttyUSB", "ttyACM"};
  std::vector<Found> found;
  if (DIR* dir = opendir(roots.devDir.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      for (const char* family : kFamilies) {
        std::string prefix = family;
        // A name needs the prefix followed only by digits, so each name can match at most one
        // family.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        long number = TrailingNumber(name, prefix.size());
        if (number < 0) continue;
        if (prefix == "ttyS" && !UartPresent(roots, name)) continue;
        found.push_back({prefix, number, roots.devDir + "/" + name});
      }
    }
    closedir(dir);
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.family != b.family) return a.family < b.family;
    return a.number < b.number;
  });
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (Found& f : found) paths.push_back(std::move(f.path));
  return paths;
}

}  // namespace owb
