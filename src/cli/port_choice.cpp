/*
 * Checks a /C value before any port is used. An empty value means scan. Digits must be a listed
 * port number, and a value holding a slash must be an existing character device. Anything else is
 * refused with a one-line reason, which lists the ports found when the value is a number or a bare
 * name.
 */
#include "cli/port_choice.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/text_util.h"

namespace owb {
namespace {

// At most nine digits, so the number fits a long even where that is 32 bits. A longer run of
// digits fails this test and is then checked as a name.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "3 serial ports were found: 1 /dev/ttyS0, 2 /dev/ttyUSB0, 3 /dev/ttyACM0".
std::string ListedPorts(const ComPortList& ports) {
  if (ports.count() == 0) return "no serial ports were found on this computer";
  std::string text = std::to_string(ports.count()) +
                     (ports.count() == 1 ? " serial port was" : " serial ports were") +
                     " found: ";
  for (std::size_t i = 0; i < ports.count(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(ports.numbers[i]) + " " + ports.paths[i];
  }
  return text;
}

std::string DeviceProblem(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return path + ": no such device";
    return path + ": " + std::strerror(error);
  }
  if (S_ISDIR(info.st_mode)) return path + " is a folder, not a serial device";
  if (S_ISREG(info.st_mode)) return path + " is a file, not a serial device";
  // Only character devices pass; block devices, pipes and sockets are refused.
  if (!S_ISCHR(info.st_mode)) return path + " is not a serial device";
  return {};
}

}  // namespace

std::string PortChoiceProblem(const std::string& value, const ComPortList& ports) {
  if (value.empty()) return {};
  if (AllDigits(value)) {
    const long number = ParseDecimalOrZero(value);
    // The range is checked before the cast, so a large number cannot wrap. "0", or a number with
    // no path in the list, falls through to the refusal.
    if (number >= 1 && number <= static_cast<long>(ComPortList::kMaxPorts) &&
        !ports.PathOf(static_cast<std::int32_t>(number)).empty()) {
      return {};
    }
    return "there is no serial port " + value + ": " + ListedPorts(ports);
  }
  if (value.find('/') != std::string::npos) return DeviceProblem(value);
  // A value such as "COM3" lands here, since it is neither all digits nor holds a slash.
  return value + " is not a serial port on this computer: give a device path such as " +
         "/dev/ttyUSB0 or a port number (" + ListedPorts(ports) + ")";
}

}  // namespace owb
