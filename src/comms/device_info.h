#pragma once
// Reading everything a connected unit tells about itself, and the log lines that record it.

#include <array>
#include <string>

#include "comms/comm_protocol.h"
#include "comms/firmware_list.h"

namespace owb {

// Clears the unit record, then reads the unit information, the unit status and (when the
// catalogue holds the unit's exact firmware) the firmware check, each up to 5 times.
// 0 success; 1 unit information, 2 unit status, 3 firmware check failed or no protocol.
int ReadDeviceInfo(CommProtocol* current, DeviceData& unit, const FirmwareList* catalogue);

// The three lines written to the log after a successful read: model, version, serial number
// and ID; clock and start time; memory and voltage. Dates are day-first when asked.
std::array<std::string, 3> DeviceInfoLogLines(const DeviceData& unit, bool dayFirst);

}  // namespace owb
