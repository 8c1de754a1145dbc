#pragma once
// What the window shows of a connected unit, taken from the unit record the communications
// thread reported: which device frame, which unit commands the device kind allows, the texts of
// the unit-information block and the verdicts of the plausibility checks. No widgets here, so
// the rules can be checked without a window.

#include <cstdint>
#include <string>
#include <vector>

#include "comms/unit_checks.h"
#include "study/device_data.h"

namespace owb {

enum class DeviceFrameKind { Automatic, TurningMovement, Generic, Unrecognised };

// The four unit buttons of the bottom bar and their menu entries.
struct UnitCommandSet {
  bool clear = false;
  bool download = false;
  bool live = false;
  bool configure = false;
  bool operator==(const UnitCommandSet&) const = default;
};

struct UnitView {
  DeviceFrameKind frame = DeviceFrameKind::Unrecognised;
  UnitCommandSet commands;
  // Device kind 6 configures its simulator tables instead of the configuration frame.
  bool tablesAsConfiguration = false;

  // The unit-information block.
  std::string model;
  std::string version;
  std::string serial;
  std::string siteId;
  std::string readDate;
  std::string readTime;
  bool clockShown = false;
  std::string clockDate;
  std::string clockTime;
  ClockVerdict clockVerdict;

  // The automatic-counter frame.
  bool voltageShown = false;
  std::string voltage;
  CheckVerdict voltageVerdict;
  bool startShown = false;
  std::string startDate;
  std::string startTime;
  CheckVerdict startVerdict;
  bool memoryShown = false;
  std::int64_t memoryPercent = 0;
  std::string memoryText;  // used " of " capacity
  CheckVerdict memoryVerdict;

  // The configuration frame.
  bool dwellShown = false;
  int dwell = 0;
  bool passwordsShown = false;
  bool passwordsEnabled = false;

  bool unitProblemNotice = false;
};

// dayFirst: dates day/month/year (the metric or day-first preference), else month/day/year.
UnitView DescribeUnit(const DeviceData& unit, bool dayFirst);

// "dd/mm/yyyy" or "mm/dd/yyyy" of a date as the unit reported it (no range check, so a broken
// clock shows as it is) and "hh:nn".
std::string UnitDateText(const DATE_TIME_DATA& t, bool dayFirst);
std::string UnitTimeText(const DATE_TIME_DATA& t);

// The password choices of the configuration frame for a unit with passwords on or off.
inline constexpr char kPasswordsEnabledText[] = "Enabled";
inline constexpr char kPasswordsDisabledText[] = "Disabled";
enum class PasswordChoice { Leave, ChangeWorking, ChangeAdmin, Disable, Enable };
struct PasswordChoiceItem {
  PasswordChoice choice;
  const char* caption;
};
std::vector<PasswordChoiceItem> PasswordChoices(bool enabled);

// The dwell field as saved: below 1 becomes 1, above 112 becomes 112; text that is no number
// counts as 0.
int ClampDwell(const std::string& fieldText);
inline constexpr int kMinimumDwell = 1;
inline constexpr int kMaximumDwell = 112;

}  // namespace owb
