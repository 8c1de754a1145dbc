// What the window shows of a unit and which commands it offers, by device kind and firmware;
// the dwell field's limits; the password choices.

#include <gtest/gtest.h>

#include <string>

#include "gui/unit_view.h"

namespace owb {
namespace {

// A unit as the communications thread reports it, read on 5 March 2026 at 10:20.
void MakeUnit(DeviceData& unit, const char* model, std::uint32_t version) {
  unit.Reset();
  unit.SetModel(model);
  unit.identity.versionNumber = version;
  unit.identity.serialNumber.Set("K2100-0042");
  unit.identity.unitId.Set("  ELM ST  ");
  QVDateTime read = QVDateTime::FromParts(2026, 3, 5, 10, 20, 0);
  unit.status.readTime = read.ToDateTime();
  unit.status.memoryType = 1;
  unit.status.pageSize = 528;
  unit.status.pageCount = 1024;
  unit.status.currentPage = 256;
  unit.status.pageOffset = 0;
  unit.status.unitDwell = 30;
  unit.status.clockValid = 1;
  unit.status.unitClock = {0, 21, 10, 5, 3, 2026};
  unit.status.startValid = 1;
  unit.status.studyStart = {0, 0, 8, 1, 3, 2026};
  unit.power.voltagePresent = 1;
  unit.power.voltage = 300;
}

struct KindCase {
  const char* model;
  std::uint32_t version;
  DeviceFrameKind frame;
  UnitCommandSet commands;
  bool voltage;
  bool dwell;
  bool passwords;
  bool tables;
};

TEST(UnitView, FrameAndCommandsFollowTheDeviceKind) {
  const KindCase cases[] = {
      // Turning-movement counter: only clearing.
      {"NEMOTICKER", 0, DeviceFrameKind::TurningMovement, {true, false, false, false}, false, false, false, false},
      // Older automatic counters: all four, no voltage.
      {"QZ1", 200016, DeviceFrameKind::Automatic, {true, true, true, true}, false, false, false, false},
      {"PATHRACERX", 300004, DeviceFrameKind::Automatic, {true, true, true, true}, false, false, false, false},
      // Kind 3 below and at the firmware that keeps a dwell and passwords.
      {"KD2100", 200014, DeviceFrameKind::Automatic, {true, true, true, true}, true, false, false, false},
      {"KD2100", 200015, DeviceFrameKind::Automatic, {true, true, true, true}, true, false, true, false},
      {"KD2100", 200016, DeviceFrameKind::Automatic, {true, true, true, true}, true, true, true, false},
      // Kinds 5 and 8 always have passwords; only 8 has a dwell regardless of firmware.
      {"KD4100", 100000, DeviceFrameKind::Automatic, {true, true, true, true}, true, false, true, false},
      {"KD2102", 100000, DeviceFrameKind::Automatic, {true, true, true, true}, true, true, true, false},
      // The simulator unit is configured through its tables; the generic device offers nothing.
      {"HS Simulator 8", 0, DeviceFrameKind::Generic, {false, false, false, true}, false, false, false, true},
      {"GX2", 0, DeviceFrameKind::Generic, {}, false, false, false, false},
      // Unknown models and the kinds above 8.
      {"XYZ", 0, DeviceFrameKind::Unrecognised, {}, false, false, false, false},
      {"JV50", 0, DeviceFrameKind::Unrecognised, {}, false, false, false, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.version));
    DeviceData unit;
    MakeUnit(unit, c.model, c.version);
    const UnitView v = DescribeUnit(unit, false);
    EXPECT_EQ(v.frame, c.frame);
    EXPECT_EQ(v.commands, c.commands);
    EXPECT_EQ(v.voltageShown, c.voltage);
    EXPECT_EQ(v.dwellShown, c.dwell);
    EXPECT_EQ(v.passwordsShown, c.passwords);
    EXPECT_EQ(v.tablesAsConfiguration, c.tables);
  }
}

TEST(UnitView, ADwellOfZeroHidesTheDwellOfAKind3Unit) {
  DeviceData unit;
  MakeUnit(unit, "KD2100", 200031);
  unit.status.unitDwell = 0;
  EXPECT_FALSE(DescribeUnit(unit, false).dwellShown);
  MakeUnit(unit, "KD2102", 200031);
  unit.status.unitDwell = 0;
  EXPECT_TRUE(DescribeUnit(unit, false).dwellShown);
}

TEST(UnitView, InformationBlockTexts) {
  DeviceData unit;
  MakeUnit(unit, "KD2100", 200031);
  const UnitView us = DescribeUnit(unit, false);
  EXPECT_EQ(us.version, "V2.31");
  EXPECT_EQ(us.serial, "K2100-0042");
  EXPECT_EQ(us.siteId, "ELM ST");
  EXPECT_EQ(us.readDate, "03/05/2026");
  EXPECT_EQ(us.readTime, "10:20");
  EXPECT_EQ(us.clockDate, "03/05/2026");
  EXPECT_EQ(us.clockTime, "10:21");
  EXPECT_EQ(us.startDate, "03/01/2026");
  EXPECT_EQ(us.startTime, "08:00");
  EXPECT_EQ(us.voltage, "3.00");
  EXPECT_EQ(us.memoryPercent, 25);
  EXPECT_EQ(us.memoryText, "132KB of 528KB");
  EXPECT_EQ(us.memoryVerdict.colour, CheckColour::None);
  EXPECT_EQ(us.voltageVerdict.colour, CheckColour::Green);

  const UnitView dayFirst = DescribeUnit(unit, true);
  EXPECT_EQ(dayFirst.readDate, "05/03/2026");
  EXPECT_EQ(dayFirst.clockDate, "05/03/2026");
  EXPECT_EQ(dayFirst.startDate, "01/03/2026");
}

TEST(UnitView, VerdictsReachTheWindow) {
  DeviceData unit;
  MakeUnit(unit, "KD2100", 200031);
  unit.status.unitClock = {0, 30, 16, 5, 3, 2026};  // six hours ahead of the computer
  unit.status.studyStart = {0, 0, 8, 1, 1, 2011};   // never set
  unit.status.currentPage = 2000;                   // more pages than the memory has
  unit.power.voltage = 280;
  const UnitView v = DescribeUnit(unit, false);
  EXPECT_EQ(v.clockVerdict.date.colour, CheckColour::Red);
  EXPECT_EQ(v.clockVerdict.time.colour, CheckColour::Red);
  EXPECT_EQ(v.startVerdict.colour, CheckColour::Red);
  EXPECT_EQ(v.memoryVerdict.colour, CheckColour::Red);
  EXPECT_EQ(v.voltageVerdict.colour, CheckColour::Yellow);
  EXPECT_TRUE(v.unitProblemNotice);

  // A unit that reported no clock and no start time shows neither.
  unit.status.clockValid = 0;
  unit.status.startValid = 0;
  const UnitView quiet = DescribeUnit(unit, false);
  EXPECT_FALSE(quiet.clockShown);
  EXPECT_FALSE(quiet.startShown);
}

TEST(UnitView, DwellFieldIsClampedToTheUnitsRange) {
  const std::pair<const char*, int> cases[] = {
      {"0", 1},     {"200", 112}, {"1", 1},   {"112", 112}, {"57", 57},    {" 30 ", 30},
      {"-4", 1},    {"", 1},      {"abc", 1}, {"12x", 1},   {"+20", 20},   {"99999999999999999999", 112},
      {"000", 1},   {"113", 112},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ClampDwell(text), expected) << '"' << text << '"';
  }
}

TEST(UnitView, PasswordChoicesByState) {
  auto captions = [](bool enabled) {
    std::vector<std::string> out;
    for (const PasswordChoiceItem& item : PasswordChoices(enabled)) out.emplace_back(item.caption);
    return out;
  };
  EXPECT_EQ(captions(true), (std::vector<std::string>{"Leave passwords unchanged", "Change working password",
                                                      "Change admin password", "Disable passwords"}));
  EXPECT_EQ(captions(false), (std::vector<std::string>{"Leave passwords disabled", "Enable passwords"}));
}

}  // namespace
}  // namespace owb
