#pragma once
// What /C may name before any port is opened: nothing (every listed port is tried in turn), a
// port number of the list, or a serial device that exists. A mistyped value must not send the
// counter protocol's requests into whatever device the scan reaches first.

#include <string>

#include "comms/serial_link.h"

namespace owb {

// Empty when value may be used; otherwise one line that names the value and says why not.
std::string PortChoiceProblem(const std::string& value, const ComPortList& ports);

}  // namespace owb
