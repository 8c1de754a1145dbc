/*
 * Turns the status a unit reported into verdicts of a colour and a message; a verdict left at its
 * default colour None means nothing is flagged. The battery voltage is judged in hundredths of a
 * volt. The unit clock and the study start are checked for in-range parts first, and only then
 * compared with the computer's time of the reading. The message texts are exported so other code
 * can show the same wording.
 */
#include "comms/unit_checks.h"

#include <cstdio>

#include "core/qv_date_time.h"
#include "study/model_table.h"

namespace owb {

// Each message is paragraphs separated by CRLF pairs, so it can go straight into a message box.
const char* const kInvalidDateMessage =
    "This is not a valid date.\r\n\r\nThis is normal if you just upgraded this unit's firmware.  This should be "
    "cleared up before the unit is used, please click on the 'Clear Unit Data' button to re-initialize the "
    "unit.\r\n\r\nIf this unit's firmware has not just been upgraded it may indicate a problem with the unit, if this "
    "reoccurs it is advised you contact Brenmoor.";

const char* const kInvalidTimeMessage =
    "This is not a valid time.\r\n\r\nThis is normal if you just upgraded this unit's firmware.  This should be "
    "cleared up before the unit is used, please click on the 'Clear Unit Data' button to re-initialize the "
    "unit.\r\n\r\nIf this unit's firmware has not just been upgraded it may indicate a problem with the unit, if this "
    "reoccurs it is advised you contact Brenmoor.";

const char* const kClockDriftMessage =
    "This unit's clock is different from the computer clock by more than 4 hours.\r\n\r\nThis could mean there is a "
    "problem with the unit, or you have not cleared the unit data and the unit is from a different timezone.\r\n"
    "Please clear the unit's data before using it to collect any more data.\r\n\r\nIf there's already data in the "
    "unit please save the data before clicking \"Clear Unit Data\".";

const char* const kOldDataMessage =
    "This unit has not had it's data cleared in over a year.\r\n\r\nWe recommend clearing the unit data before each "
    "study instead of leaving data on the unit, this speeds up downloads,\r\nand avoids the possiblity of a problem "
    "during download due to older data having a bit change in the unit's flash memory.";

const char* const kMemoryUseMessage =
    "The memory usage is out of the valid range!\r\n\r\nThis is normal if you just upgraded this unit's firmware.    "
    "This should be cleared up before the unit is used, please click on the 'Clear Unit Data' button to "
    "re-initialize the unit.\r\n\r\nIf this unit's firmware has not just been upgraded it may indicate a problem "
    "with the unit, if this reoccurs it is advised you contact Brenmoor.";

namespace {

// Checks ranges only: day 31 passes for every month, and the year must lie between 2000 and 2200
// inclusive.
bool ValidDate(const DATE_TIME_DATA& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.year >= 2000 && t.year <= 2200;
}

// The reading time is a fractional day number, converted through SetFromDateTime.
QVDateTime ReadingTime(const DeviceStatus& status) {
  QVDateTime t;
  t.SetFromDateTime(status.readTime);
  return t;
}

// The only part clamped is the second, so a reported 60 becomes 59; the other parts reach
// FromParts as they are.
QVDateTime ClockTime(const DATE_TIME_DATA& t) {
  // Only called for valid dates and times, so the parts are in range.
  return QVDateTime::FromParts(t.year, t.month, t.day, t.hour, t.minute, t.second > 59 ? 59 : t.second);
}

}  // namespace

// Prints whole volts and two-digit hundredths, so 289 gives "2.89" and 5 gives "0.05".
std::string VoltageText(std::uint32_t voltage) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%02d", static_cast<int>(voltage / 100), static_cast<int>(voltage % 100));
  return buf;
}

// 274 is red, 275 to 289 is yellow, and 290 and above is green.
CheckVerdict CheckVoltage(std::uint32_t voltage) {
  if (voltage < 275) return {CheckColour::Red, "This unit will fail very soon."};
  if (voltage < 290) {
    return {CheckColour::Yellow,
            "This unit's voltage is low, it is near the end of it's life.  It will fail completely around 2.70V."};
  }
  return {CheckColour::Green, "Voltage is good."};
}

// The limit of 290 matches the start of green in CheckVoltage, so both a yellow and a red battery
// open the notice.
bool NeedsUnitProblemNotice(const DeviceData& unit) {
  // Only models that report a battery voltage at all are judged by it.
  return unit.power.voltagePresent != 0 && ModelOfKind(unit.identity.deviceKind).features.voltage.Ever() &&
         unit.power.voltage < 290;
}

// When the clock is not valid, both verdicts stay None. Date and time are judged separately, but
// drift can only be measured when both are in range. Drift then replaces both verdicts.
ClockVerdict CheckUnitClock(const DeviceStatus& status) {
  ClockVerdict v;
  if (!status.clockValid) return v;
  const DATE_TIME_DATA& c = status.unitClock;
  const bool dateOk = ValidDate(c);
  // Seconds are not checked because ClockTime clamps them.
  const bool timeOk = c.hour < 24 && c.minute < 60;
  if (!dateOk) v.date = {CheckColour::Red, kInvalidDateMessage};
  if (!timeOk) v.time = {CheckColour::Red, kInvalidTimeMessage};
  // The gap is absolute and counted in whole hours, so a unit ahead or behind by 4 h 59 min passes
  // and 5 h is red.
  if (dateOk && timeOk && ClockTime(c).WholeHoursBetween(ReadingTime(status)) > 4) {
    v.date = {CheckColour::Red, kClockDriftMessage};
    v.time = {CheckColour::Red, kClockDriftMessage};
  }
  return v;
}

// When the start is not valid, the result is None. A never-set start, or an hour or minute out of
// range, gets the invalid-date message too.
CheckVerdict CheckStartTime(const DeviceStatus& status) {
  if (!status.startValid) return {};
  const DATE_TIME_DATA& s = status.studyStart;
  // 1 January 2011 is what a unit reports when its start time was never set.
  const bool neverSet = s.year == 2011 && s.month == 1 && s.day == 1;
  if (!ValidDate(s) || neverSet || s.hour >= 24 || s.minute >= 60) return {CheckColour::Red, kInvalidDateMessage};
  const QVDateTime start = ClockTime(s);
  const QVDateTime reading = ReadingTime(status);
  // Only a start before the reading can be old: 366 whole days is yellow, 365 is not, and a start
  // after the reading passes.
  if (start < reading && reading.WholeDaysBetween(start) > 365) return {CheckColour::Yellow, kOldDataMessage};
  return {};
}

// 0 and 100 both pass; -1 or 101 is red.
CheckVerdict CheckMemoryUse(std::int64_t percent) {
  if (percent > 100 || percent < 0) return {CheckColour::Red, kMemoryUseMessage};
  return {};
}

}  // namespace owb
