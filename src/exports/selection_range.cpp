/*
 * Reads and writes the dialog's period fields. Masked date and time texts are split into numbers,
 * checked against calendar and clock limits, and built into a QVDateTime. That time is then
 * aligned up for a start or down for a stop to the interval, and written back in the same mask.
 * The file also reads a typed number of days, builds a whole-day range, and derives the data's
 * start, stop and list of days from the study's start time and its last bin.
 */
#include "exports/selection_range.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text_util.h"

namespace owb {
namespace {

// The numbers of a masked field, split at sep; blanks read as zeros. Empty when a part holds
// anything but digits and blanks, or is empty.
std::vector<int> FieldNumbers(std::string_view text, char sep) {
  std::vector<int> numbers;
  int value = 0;
  int digits = 0;
  // finish closes one part. An empty part fails, so "12//24", or a field ending in its separator,
  // gives an empty result.
  auto finish = [&]() {
    if (digits == 0) return false;
    numbers.push_back(value);
    value = 0;
    digits = 0;
    return true;
  };
  for (char c : text) {
    if (c == sep) {
      if (!finish()) return {};
    } else if (c == ' ' || (c >= '0' && c <= '9')) {
      // Five or more characters in one part are rejected. That caps a part at 9999, which keeps
      // the int from overflowing while still allowing a four-digit year such as "2024".
      if (++digits > 4) return {};
      // A blank counts as a 0 digit in its place: " 5" reads 5, while "5 " reads 50.
      value = value * 10 + (c == ' ' ? 0 : c - '0');
    } else {
      return {};
    }
  }
  if (!finish()) return {};
  return numbers;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 2024 and 2000 have a 29-day February, 1900 does not.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  // The month must already be in 1..12, or kDays is read out of bounds.
  return kDays[month - 1];
}

}  // namespace

std::string DateFieldText(QVDateTime t, bool dayFirst) {
  // The year is written modulo 100, so 2024 shows "24"; ReadDateTimeFields adds 2000 back to any
  // year below 100.
  return dayFirst ? fmt::format("{:02d}/{:02d}/{:02d}", t.Day(), t.Month(), t.Year() % 100)
                  : fmt::format("{:02d}/{:02d}/{:02d}", t.Month(), t.Day(), t.Year() % 100);
}

std::string TimeFieldText(QVDateTime t) {
  return fmt::format("{:02d}:{:02d}", t.Hour(), t.Minute());
}

std::optional<QVDateTime> ReadDateTimeFields(std::string_view date, std::string_view time,
                                             bool dayFirst) {
  const std::vector<int> d = FieldNumbers(date, '/');
  const std::vector<int> h = FieldNumbers(time, ':');
  if (d.size() != 3 || h.size() != 2) return std::nullopt;
  const int day = dayFirst ? d[0] : d[1];
  const int month = dayFirst ? d[1] : d[0];
  // "24" becomes 2024; a year of 100 or more is taken as written, and then must still fall within
  // 1970..9999.
  const int year = d[2] < 100 ? 2000 + d[2] : d[2];
  const int hour = h[0];
  const int minute = h[1];
  // In this || chain the month tests come before DaysInMonth, so it is only called with a month of
  // 1..12. Hour 24 passes on purpose.
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour > 24 || minute > 59) {
    return std::nullopt;
  }
  QVDateTime t =
      QVDateTime::FromParts(static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                            static_cast<std::uint8_t>(day));
  // Adding the time as minutes on the date's midnight lets hour 24 carry over: 31/12/23 24:00
  // becomes 01/01/24 00:00.
  t.AddMinutes(hour * 60 + minute);
  return t;
}

std::int32_t ReadNumberOfDays(std::string_view text) {
  // The result is clamped to 1..36600, so 0, a negative number, or text parsed as 0 all give one
  // day.
  const long days = ParseDecimalOrZero(TrimBlanksAndControls(text));
  if (days < 1) return 1;
  return static_cast<std::int32_t>(std::min(days, 36600L));  // a century of days at most
}

void RangeByDays(QVDateTime startDate, std::int32_t days, QVDateTime& start, QVDateTime& end) {
  start = startDate.StartOfDay();
  end = start;
  // Three days from a start at 05/03 10:30 give 05/03 00:00 to 08/03 00:00.
  end.AddDays(std::max<std::int32_t>(days, 1));
}

QVDateTime AlignStartToInterval(QVDateTime t, std::int32_t interval) {
  if (interval <= 0) return t;
  const int minute = t.Minute();
  // Dropping the remainder of kHour gives the hour's start, and with it any seconds; the minutes
  // are added back in whole interval steps.
  QVDateTime hour(t.value() - t.value() % QVDateTime::kHour);
  // Rounds the minute up to a multiple of the interval: minute 7 with interval 15 gives
  // (7+14)/15*15 = 15. The cap at 60 lets an interval that does not divide 60, such as 45 at
  // minute 50 (which would give 90), carry into the next hour and no further.
  const int raised = (minute + interval - 1) / interval * interval;
  hour.AddMinutes(std::min(raised, 60));
  return hour;
}

QVDateTime AlignStopToInterval(QVDateTime t, std::int32_t interval) {
  if (interval <= 0) return t;
  const int minute = t.Minute();
  QVDateTime hour(t.value() - t.value() % QVDateTime::kHour);
  // Rounds down: minute 7 with interval 15 gives 0; minute 59 with interval 20 gives 40.
  hour.AddMinutes(minute / interval * interval);
  return hour;
}

void AlignStartFields(std::string& date, std::string& time, std::int32_t interval, bool dayFirst) {
  // When the fields do not parse, nothing is written back, so the user's text stays for
  // correction.
  if (auto t = ReadDateTimeFields(date, time, dayFirst)) {
    const QVDateTime aligned = AlignStartToInterval(*t, interval);
    date = DateFieldText(aligned, dayFirst);
    time = TimeFieldText(aligned);
  }
}

void AlignStopFields(std::string& date, std::string& time, std::int32_t interval, bool dayFirst) {
  if (auto t = ReadDateTimeFields(date, time, dayFirst)) {
    const QVDateTime aligned = AlignStopToInterval(*t, interval);
    date = DateFieldText(aligned, dayFirst);
    time = TimeFieldText(aligned);
  }
}

QVDateTime DataStart(const DeviceData& study) {
  return study.startTime;
}

QVDateTime DataStop(const DeviceData& study) {
  const BinList& bins = study.derived.binnedData;
  // Without bins the stop equals the start, which gives a single day in DataDays.
  if (bins.empty()) return study.startTime;
  QVDateTime stop = bins[bins.size() - 1].binStart;
  // A negative emptyAfter is treated as 0 and never moves the stop before the last bin's start.
  stop.AddMinutes(std::max<std::int32_t>(bins[bins.size() - 1].emptyAfter, 0));
  return stop;
}

std::vector<QVDateTime> DataDays(const DeviceData& study) {
  std::vector<QVDateTime> days;
  const QVDateTime last = DataStop(study).StartOfDay();
  // Both ends are midnights and the loop runs while day <= last, so the stop's own day is
  // included.
  for (QVDateTime day = DataStart(study).StartOfDay(); day <= last; day.AddDays(1)) {
    days.push_back(day);
    // The push comes before the check, so the list holds at most 3661 days.
    if (days.size() > 3660) break;  // a damaged clock cannot make the list endless
  }
  return days;
}

}  // namespace owb
