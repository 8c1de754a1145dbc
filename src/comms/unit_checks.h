#pragma once
// Plausibility checks of what a unit reported, as verdicts the main window shows as a colour
// and a hint: battery voltage, clock, time of the last clear, and memory use.

#include <cstdint>
#include <string>

#include "study/device_data.h"

namespace owb {

enum class CheckColour { None, Green, Yellow, Red };

struct CheckVerdict {
  CheckColour colour = CheckColour::None;  // None: nothing to flag
  std::string message;
};

// The voltage as shown: "%d.%02d" of hundredths of a volt.
std::string VoltageText(std::uint32_t voltage);
// Below 2.75 V red, up to 2.89 V yellow, else green.
CheckVerdict CheckVoltage(std::uint32_t voltage);
// Whether the window opens its unit-problem notice for a weak battery.
bool NeedsUnitProblemNotice(const DeviceData& unit);

struct ClockVerdict {
  CheckVerdict date;
  CheckVerdict time;
};
// The unit clock against the computer's time of the reading (when the clock is valid).
ClockVerdict CheckUnitClock(const DeviceStatus& status);
// The time of the last clear: a valid date, and not more than a year before the reading.
CheckVerdict CheckStartTime(const DeviceStatus& status);
// A percentage outside 0 to 100 is red.
CheckVerdict CheckMemoryUse(std::int64_t percent);

extern const char* const kInvalidDateMessage;
extern const char* const kInvalidTimeMessage;
extern const char* const kClockDriftMessage;
extern const char* const kOldDataMessage;
extern const char* const kMemoryUseMessage;

}  // namespace owb
