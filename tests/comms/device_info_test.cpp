/*
 * Checks the text and verdicts built from what a counting unit reports about itself. The log lines
 * turn identity, clock, memory and power fields into three fixed-format lines; the reading test
 * drives the newer protocol through a scripted unit that answers each request by its letter and
 * can refuse identification a set number of times. The unit checks map voltage, clock drift, study
 * start age and memory use onto a colour and a message, and the tests pin each boundary value on
 * both sides.
 */
#include "comms/device_info.h"

#include <gtest/gtest.h>

#include <cstring>

#include "comms/frame_codec.h"
#include "comms/new_qvk_protocol.h"
#include "comms/result_codes.h"
#include "comms/scripted_stream.h"
#include "comms/unit_checks.h"
#include "comms/unit_identity.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Date fields run second, minute, hour, day, month, year, as the expected 09:07 shows; the second
// argument of DeviceInfoLogLines swaps month/day for day/month.
TEST(DeviceInfoLog, ThreeLines) {
  DeviceData unit;
  unit.modelCode.Set("KD2100");
  unit.identity.deviceKind = 3;
  unit.identity.storageKind = 5;
  unit.identity.versionNumber = 200015;
  unit.identity.serialNumber.Set("SN12345678");
  unit.identity.unitId.Set("  Main St  ");
  DeviceStatus& s = unit.status;
  s.clockValid = 1;
  s.unitClock = {5, 7, 9, 14, 3, 2026};
  s.startValid = 1;
  s.studyStart = {0, 30, 8, 2, 3, 2026};
  s.memoryType = 1;
  s.pageSize = 264;
  s.pageCount = 2048;
  // 16384 % 2048 is 0, so the current page is 100; used memory is 100 × 264 + 17 = 26417 bytes,
  // about 25.8 KB, and the whole flash 264 × 2048 = 540672 bytes, 528 KB.
  s.currentPage = 16384 % 2048 + 100;
  s.pageOffset = 17;
  unit.power.voltagePresent = 1;
  // Voltage is kept in hundredths of a volt: 305 prints as 3.05V.
  unit.power.voltage = 305;

  auto lines = DeviceInfoLogLines(unit, false);
  EXPECT_EQ(lines[0], "Model: [Kadence 2100] Version: [V2.15] S/N: [SN12345678] ID: [Main St]");
  EXPECT_EQ(lines[1], " RTC? [Yes - 03/14/2026 09:07] Start time? [Yes - 03/02/2026 08:30]");
  EXPECT_EQ(lines[2], "Memory: [528KB Flash (25.8KB used) Page: 100 Buffer: 17] Voltage? [Yes - 3.05V]");
  EXPECT_EQ(DeviceInfoLogLines(unit, true)[1], " RTC? [Yes - 14/03/2026 09:07] Start time? [Yes - 02/03/2026 08:30]");

  // With NAND, used memory is (block 3 × 64 pages + page 5) × 2048 + 100 = 403556 bytes, about
  // 394.1 KB, and the size 2048 × 64 × 2048 bytes is 256 MB.
  s.clockValid = 0;
  s.startValid = 0;
  s.memoryType = 2;
  s.nandPageSize = 2048;
  s.pagesPerBlock = 64;
  s.blockCount = 2048;
  s.nandCurrentBlock = 3;
  s.nandCurrentPage = 5;
  s.nandPageOffset = 100;
  unit.power.voltagePresent = 0;
  lines = DeviceInfoLogLines(unit, false);
  EXPECT_EQ(lines[1], " RTC? [No] Start time? [No]");
  EXPECT_EQ(lines[2], "Memory: [256MB NAND (394.1KB used) Block: 3 Page: 5 Buffer: 100] Voltage? [No]");
  s.memoryType = 0;
  EXPECT_EQ(DeviceInfoLogLines(unit, false)[2], "Memory:  [None] Voltage? [No]");

  // A serial number with a non-printing byte is printed as hex of all ten bytes: 41 00 42 and then
  // zero padding.
  unit.identity.serialNumber.Set(std::string_view("A\0B", 3));
  EXPECT_EQ(DeviceInfoLogLines(unit, false)[0],
            "Model: [Kadence 2100] Version: [V2.15] S/N: [0x41004200000000000000] ID: [Main St]");
}

// A newer-protocol Kadence 2100 at V2.09 answering every request once.
ScriptedStream::Responder Kadence2100(int* identifyFailures) {
  // The request is fed byte by byte to the parser and the last complete request is answered; bytes
  // that make no complete request get silence.
  return [identifyFailures](const Bytes& request) -> Bytes {
    qvk::RequestParser parser;
    std::optional<qvk::Request> r;
    for (std::uint8_t b : request) {
      if (auto f = parser.Feed(b)) r = f;
    }
    if (!r) return {};
    switch (r->letter) {
      case 'V': {
        // While the counter is above zero each identify request is refused with 0x15 and the
        // counter drops by one, so the caller must retry to get through.
        if (*identifyFailures > 0) {
          --*identifyFailures;
          return {0x15};
        }
        Bytes id(23, 0);
        std::memcpy(id.data(), "KD2100", 6);
        std::memcpy(id.data() + 16, "V2.09", 5);
        return qvk::EncodeReply(id);
      }
      case 'M': return qvk::EncodeReply(Bytes{1, 0x08, 0x01, 0x00, 0x08, 10, 0, 5, 0});
      case 'S': return qvk::EncodeReply(Bytes(14, '7'));
      // The 'I' reply depends on the request's lead byte: one byte 'X' for 0x5D, otherwise 17
      // bytes of 3.
      case 'I': return r->lead == 0x5D ? qvk::EncodeReply(Bytes{'X'}) : qvk::EncodeReply(Bytes(17, 3));
      case 'F': return qvk::EncodeReply(Bytes{1});
      case 'E': return qvk::EncodeReply(Bytes{1});
      case 'G': return qvk::EncodeReply(Bytes{0x2C, 0x01});
      case 'H': return qvk::EncodeReply(Bytes{0x34, 0x12});
      default: return {};
    }
  };
}

TEST(ReadDeviceInfo, ReadsEverythingAndRetries) {
  ManualClock clock;
  FixedWallClock wall({2026, 3, 14, 12, 0, 0, 0});
  ScriptedStream stream(&clock);
  int identifyFailures = 4;
  stream.SetResponder(Kadence2100(&identifyFailures));
  NewQVKProtocol protocol(&clock, &wall);
  DeviceData unit;
  DeviceData settings;
  protocol.Bind(&unit, &settings, &stream);
  unit.rawMemory.assign(100, 1);

  // Without a protocol the call returns 3, after it has already emptied the raw memory buffer.
  EXPECT_EQ(ReadDeviceInfo(nullptr, unit, nullptr), 3);
  EXPECT_TRUE(unit.rawMemory.empty());

  // Four refusals still end in success, so identification is tried at least five times; the 'G'
  // reply 0x2C, 0x01 read low byte first gives the voltage 300.
  ASSERT_EQ(ReadDeviceInfo(&protocol, unit, nullptr), 0);
  EXPECT_EQ(unit.identity.deviceKind, 3);
  EXPECT_EQ(unit.status.currentPage, 10);
  EXPECT_EQ(unit.power.voltage, 300u);
  EXPECT_EQ(unit.power.firmwareCheckSupported, 0);  // not in the catalogue: not asked

  // Five refusals exhaust the attempts and the call returns 1.
  identifyFailures = 5;
  EXPECT_EQ(ReadDeviceInfo(&protocol, unit, nullptr), 1);
}

TEST(UnitChecks, Voltage) {
  // Below 275 is red, 275 to 289 yellow and 290 and up green.
  EXPECT_EQ(CheckVoltage(274).colour, CheckColour::Red);
  EXPECT_EQ(CheckVoltage(274).message, "This unit will fail very soon.");
  EXPECT_EQ(CheckVoltage(275).colour, CheckColour::Yellow);
  EXPECT_EQ(CheckVoltage(289).colour, CheckColour::Yellow);
  EXPECT_EQ(CheckVoltage(289).message,
            "This unit's voltage is low, it is near the end of it's life.  It will fail completely around 2.70V.");
  EXPECT_EQ(CheckVoltage(290).colour, CheckColour::Green);
  EXPECT_EQ(CheckVoltage(290).message, "Voltage is good.");
  EXPECT_EQ(VoltageText(305), "3.05");
  EXPECT_EQ(VoltageText(290), "2.90");

  // The notice needs a voltage that was actually reported: device kind 8 with 289 gets it only
  // once voltagePresent is set, and device kind 2 never does in these cases.
  DeviceData unit;
  unit.identity.deviceKind = 8;
  unit.power.voltage = 289;
  EXPECT_FALSE(NeedsUnitProblemNotice(unit));
  unit.power.voltagePresent = 1;
  EXPECT_TRUE(NeedsUnitProblemNotice(unit));
  unit.identity.deviceKind = 2;
  EXPECT_FALSE(NeedsUnitProblemNotice(unit));
}

// Every status is read at noon, so the unit clocks below are judged as drift from that time.
DeviceStatus ReadAt(DATE_TIME_DATA clock) {
  DeviceStatus s;
  s.readTime = QVDateTime::FromParts(2026, 3, 14, 12, 0, 0).ToDateTime();
  s.clockValid = 1;
  s.unitClock = clock;
  return s;
}

TEST(UnitChecks, Clock) {
  // Drift of 4 h 59 min gets no colour, while 5 h ahead or behind marks both date and time red
  // with the drift message.
  EXPECT_EQ(CheckUnitClock(ReadAt({0, 59, 16, 14, 3, 2026})).date.colour, CheckColour::None);  // 4 h 59 min
  ClockVerdict drift = CheckUnitClock(ReadAt({0, 0, 17, 14, 3, 2026}));                          // 5 h
  EXPECT_EQ(drift.date.colour, CheckColour::Red);
  EXPECT_EQ(drift.time.colour, CheckColour::Red);
  EXPECT_EQ(drift.date.message, kClockDriftMessage);
  EXPECT_EQ(CheckUnitClock(ReadAt({0, 0, 7, 14, 3, 2026})).time.colour, CheckColour::Red);  // 5 h behind

  // An impossible date, month 13 or a year out of range, marks only the date red, and a minute of
  // 60 marks only the time; an invalid clock is not judged.
  ClockVerdict badDate = CheckUnitClock(ReadAt({0, 0, 12, 14, 13, 2026}));
  EXPECT_EQ(badDate.date.colour, CheckColour::Red);
  EXPECT_EQ(badDate.date.message.substr(0, 25), "This is not a valid date.");
  EXPECT_EQ(badDate.time.colour, CheckColour::None);
  EXPECT_EQ(CheckUnitClock(ReadAt({0, 0, 12, 14, 3, 1999})).date.colour, CheckColour::Red);
  ClockVerdict badTime = CheckUnitClock(ReadAt({0, 60, 12, 14, 3, 2026}));
  EXPECT_EQ(badTime.time.colour, CheckColour::Red);
  EXPECT_EQ(badTime.time.message.substr(0, 25), "This is not a valid time.");
  EXPECT_EQ(badTime.date.colour, CheckColour::None);

  DeviceStatus invalid = ReadAt({0, 0, 99, 99, 99, 9999});
  invalid.clockValid = 0;
  EXPECT_EQ(CheckUnitClock(invalid).date.colour, CheckColour::None);
}

// A start exactly 365 whole days old, or a minute more, passes; one day older is yellow, and years
// far out of range on either side are red as invalid dates.
TEST(UnitChecks, StartTimeAndMemory) {
  DeviceStatus s = ReadAt({});
  s.startValid = 1;
  s.studyStart = {0, 0, 12, 14, 3, 2025};  // exactly 365 days
  EXPECT_EQ(CheckStartTime(s).colour, CheckColour::None);
  s.studyStart = {0, 59, 11, 14, 3, 2025};  // 365 days and a minute: still 365 whole days
  EXPECT_EQ(CheckStartTime(s).colour, CheckColour::None);
  s.studyStart = {0, 0, 12, 13, 3, 2025};
  EXPECT_EQ(CheckStartTime(s).colour, CheckColour::Yellow);
  EXPECT_EQ(CheckStartTime(s).message, kOldDataMessage);
  s.studyStart = {0, 0, 0, 1, 1, 2011};
  EXPECT_EQ(CheckStartTime(s).colour, CheckColour::Red);
  EXPECT_EQ(CheckStartTime(s).message, kInvalidDateMessage);
  s.studyStart = {0, 0, 0, 1, 1, 2201};
  EXPECT_EQ(CheckStartTime(s).colour, CheckColour::Red);
  s.startValid = 0;
  EXPECT_EQ(CheckStartTime(s).colour, CheckColour::None);

  // Memory use up to 100 passes, 101 is red, and -1 still carries the memory-use message.
  EXPECT_EQ(CheckMemoryUse(100).colour, CheckColour::None);
  EXPECT_EQ(CheckMemoryUse(101).colour, CheckColour::Red);
  EXPECT_EQ(CheckMemoryUse(-1).message, kMemoryUseMessage);
  EXPECT_NE(std::string(kMemoryUseMessage).find("firmware.    This"), std::string::npos);
}

}  // namespace
}  // namespace owb
