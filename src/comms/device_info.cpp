/*
 * Reads what a connected unit reports about itself through the current protocol, giving each read
 * up to five tries. It also turns a unit record into the three log lines written after a
 * successful read. The firmware check runs only when the catalogue holds an entry matching the
 * record's model name and version exactly.
 */
#include "comms/device_info.h"

#include <cstdio>

#include "comms/result_codes.h"
#include "comms/unit_identity.h"
#include "core/text_util.h"

namespace owb {
namespace {

constexpr int kAttempts = 5;

// Stops at the first attempt that returns kSuccess. Any other code counts as a failed attempt, and
// the last code is dropped.
template <typename Operation>
bool Retry(Operation operation) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (operation() == comm::kSuccess) return true;
  }
  return false;
}

// dayFirst swaps only the first two fields; the year, hour and minute keep their places, each
// zero-padded.
std::string DateAndTime(const DATE_TIME_DATA& t, bool dayFirst) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", dayFirst ? t.day : t.month, dayFirst ? t.month : t.day,
                static_cast<int>(t.year), t.hour, t.minute);
  return buf;
}

}  // namespace

int ReadDeviceInfo(CommProtocol* current, DeviceData& unit, const FirmwareList* catalogue) {
  // The record is cleared before the null check, so a missing protocol still leaves an empty
  // record behind.
  unit.Reset();
  if (current == nullptr) return 3;
  if (!Retry([&] { return current->ReadUnitInfo(); })) return 1;
  if (!Retry([&] { return current->ReadUnitStatus(); })) return 2;
  if (catalogue != nullptr) {
    if (const FirmwareData* image = catalogue->FindExact(ModelDisplayName(unit), unit.identity.versionNumber)) {
      // Uses the catalogue image's length. A unit whose version is not listed exactly skips this
      // read and still succeeds.
      if (!Retry([&] { return current->ReadFirmwareCheck(image->length); })) return 3;
    }
  }
  return 0;
}

std::array<std::string, 3> DeviceInfoLogLines(const DeviceData& unit, bool dayFirst) {
  const DeviceStatus& s = unit.status;
  const auto& serial = unit.identity.serialNumber.raw();
  std::array<std::string, 3> lines;
  lines[0] = "Model: [" + ModelDisplayName(unit) + "] Version: [" + VersionDisplay(unit) + "] S/N: [" +
             SerialDisplay(std::span(reinterpret_cast<const std::uint8_t*>(serial.data()), 10)) + "] ID: [" +
             std::string(TrimBlanksAndControls(unit.identity.unitId.view())) + "]";

  lines[1] = " RTC? " + (s.clockValid ? "[Yes - " + DateAndTime(s.unitClock, dayFirst) + "]" : std::string("[No]")) +
             " Start time? " +
             (s.startValid ? "[Yes - " + DateAndTime(s.studyStart, dayFirst) + "]" : std::string("[No]"));

  char buf[256];
  std::string memory;
  if (s.memoryType == 1) {
    std::snprintf(buf, sizeof buf, " Page: %hu Buffer: %hu]", s.currentPage, s.pageOffset);
    memory = "[" + ByteSizeText(MemoryCapacityBytes(s)) + " Flash (" + ByteSizeText(s.UsedMemoryBytes()) + " used)" + buf;
  } else if (s.memoryType == 2) {
    std::snprintf(buf, sizeof buf, " Block: %hu Page: %hu Buffer: %hu]", s.nandCurrentBlock, s.nandCurrentPage,
                  s.nandPageOffset);
    memory = "[" + ByteSizeText(MemoryCapacityBytes(s)) + " NAND (" + ByteSizeText(s.UsedMemoryBytes()) + " used)" + buf;
  } else {
    memory = " [None]";
  }
  std::string voltage = "[No]";
  if (unit.power.voltagePresent) {
    // The voltage is printed as hundredths of a volt: 1234 becomes "[Yes - 12.34V]".
    std::snprintf(buf, sizeof buf, "[Yes - %d.%02dV]", static_cast<int>(unit.power.voltage / 100),
                  static_cast<int>(unit.power.voltage % 100));
    voltage = buf;
  }
  lines[2] = "Memory: " + memory + " Voltage? " + voltage;
  return lines;
}

}  // namespace owb
