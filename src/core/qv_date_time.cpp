/*
 * QVDateTime keeps one unsigned count of kSecond ticks from the start of 1970, a million per
 * second as AddSeconds and SecondsSince use. SetFromParts builds the count from calendar parts,
 * while DecodeFields takes it apart by 400, 100, 4 and 1-year cycles counted from 1601. Floating
 * day numbers come in through CivilFromDays and go out through ToDateTime. Formatting and the
 * process-wide date patterns are built on top of these.
 */
#include "core/qv_date_time.h"

#include <cmath>
#include <cstdio>

namespace owb {
namespace {

// Days before each month, with row 1 for leap years; index 12 is the length of the year.
constexpr std::int64_t kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// These are 146097, 36524, 1461 and 365 days in seconds; the last constant is the 134774 days from
// 1601 to 1970.
constexpr std::int64_t kSecondsPer400Years = 12622780800LL;
constexpr std::int64_t kSecondsPer100Years = 3155673600LL;
constexpr std::int64_t kSecondsPer4Years = 126230400LL;
constexpr std::int64_t kSecondsPerYear = 31536000LL;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;

bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Leap years from 1970 up to and including `year`, by the Gregorian rule, so that the encoding
// is the exact proleptic Gregorian count. Years before 1970 (only the no-date value of year 1
// reaches here) count the leap days between them and 1970 negatively.
std::int64_t LeapYearsThrough(std::int64_t year) {
  // Counts multiples of 4 from 1972, less the century years not divisible by 400. For 2000: 7 + 1
  // - (4 - 1 - 3) = 8. For 2100: 33 - 1 = 32.
  if (year >= 1972) {
    return (year - 1972) / 4 + 1 - ((year - 1600) / 100 - (year - 1600) / 400 - 3);
  }
  std::int64_t count = 0;
  for (std::int64_t y = year + 1; y < 1970; ++y) {
    if (IsLeapYear(y)) --count;
  }
  return count;
}

struct Fields {
  std::uint16_t year;
  std::uint8_t month, day, hour, minute, second;
};

Fields DecodeFields(std::uint64_t count) {
  // 1601 starts a 400-year Gregorian cycle, so each smaller block below ends with its longest year
  // or period.
  std::int64_t t = static_cast<std::int64_t>(count / QVDateTime::kSecond) + kSecondsFrom1601To1970;
  std::int64_t q400 = t / kSecondsPer400Years;
  std::int64_t r = t % kSecondsPer400Years;
  std::int64_t q100 = r / kSecondsPer100Years;
  // The last day of a longer block would divide out to one block too many: the fourth century has
  // an extra day, and the fourth year of a group is the leap year. Count 0 traces to q100 3, q4
  // 17, q1 1 and r 0, which is year 1970, day 0.
  if (q100 > 3) q100 = 3;
  r -= q100 * kSecondsPer100Years;
  std::int64_t q4 = r / kSecondsPer4Years;
  if (q4 > 24) q4 = 24;
  r -= q4 * kSecondsPer4Years;
  std::int64_t q1 = r / kSecondsPerYear;
  if (q1 > 3) q1 = 3;
  r -= q1 * kSecondsPerYear;

  Fields f{};
  std::int64_t year = 1601 + 400 * q400 + 100 * q100 + 4 * q4 + q1;
  std::int64_t dayOfYear = r / 86400;
  f.year = static_cast<std::uint16_t>(year);
  f.hour = static_cast<std::uint8_t>((r % 86400) / 3600);
  f.minute = static_cast<std::uint8_t>((r % 3600) / 60);
  f.second = static_cast<std::uint8_t>(r % 60);
  const std::int64_t* table = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
  // Leap-year day 59 stops at month 2, because table[2] is 60, and gives day 59 - 31 + 1 = 29.
  int month = 1;
  while (month < 12 && dayOfYear >= table[month]) ++month;
  f.month = static_cast<std::uint8_t>(month);
  f.day = static_cast<std::uint8_t>(dayOfYear - table[month - 1] + 1);
  return f;
}

// %02d pads to at least two digits, but wider values such as four-digit years print whole.
std::string Two(std::string_view sep, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d%.*s%02d", a, static_cast<int>(sep.size()), sep.data(), b);
  return buf;
}

std::string Three(std::string_view sep, int a, int b, int c) {
  char buf[96];
  int n = static_cast<int>(sep.size());
  std::snprintf(buf, sizeof buf, "%02d%.*s%02d%.*s%02d", a, n, sep.data(), b, n, sep.data(), c);
  return buf;
}

// Civil date of a day count from 1970-01-01 (days may be negative).
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  // Shifts the count so day 0 is the start of March in year 0, so each year ends with February and
  // its leap day. It then splits into 400-year eras of 146097 days, and the final line moves
  // January and February into the next civil year.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += (m <= 2);
}

// A function-local static, made on first use and shared by every caller in the process.
DateFormats& MutableProcessDateFormats() {
  static DateFormats formats;
  return formats;
}

}  // namespace

void DATE_TIME_DATA::Read(ByteReader& in) {
  ReadRecord(in, *this);
}

void DATE_TIME_DATA::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

// The day count is 365 × (year - 1970) + leap days through the year - 1 if it is leap + days
// before the month + day - 1. For year 2000, month 3, day 1 that is 10950 + 8 - 1 + 60 + 0 =
// 11017.
void QVDateTime::SetFromParts(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                              std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
  std::int64_t s = second + 60LL * minute + 3600LL * hour;
  // A month outside 1..12 is not validated here; clamp only the table index so that it stays
  // inside the table (the caller's garbage adds garbage seconds, as out-of-range days do).
  int monthIndex = month < 1 ? 0 : (month > 12 ? 12 : month - 1);
  s += 86400LL * (kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][monthIndex] + day - 1);
  s += kSecondsPerYear * (static_cast<std::int64_t>(year) - 1970);
  s += 86400LL * LeapYearsThrough(year);
  // The year's own leap day is already in the leap row of the month table.
  if (IsLeapYear(year)) s -= 86400;
  value_ = static_cast<std::uint64_t>(s) * kSecond;
}

// Only month and day are checked; an invalid pair gives year 1, month 1, day 1, the no-date value.
void QVDateTime::SetFromPacked(const DATE_TIME_DATA& packed) {
  if (packed.month >= 1 && packed.month <= 12 && packed.day >= 1 && packed.day <= 31) {
    SetFromParts(packed.year, packed.month, packed.day, packed.hour, packed.minute, packed.second);
  } else {
    SetFromParts(1, 1, 1, 0, 0, 0);
  }
}

void QVDateTime::SetFromDateTime(double dayNumber) {
  double whole = std::floor(dayNumber);
  // Rounding the fraction can reach a full day, which is carried into the next day below.
  // Milliseconds are dropped later, because SetFromParts takes whole seconds.
  auto ms = static_cast<std::int64_t>(std::llround((dayNumber - whole) * 86400000.0));
  auto days = static_cast<std::int64_t>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    ++days;
  }
  std::int64_t y;
  unsigned m, d;
  // Subtracting kUnixEpochDayNumber makes day 0 the start of 1970, which is what CivilFromDays
  // counts from.
  CivilFromDays(days - static_cast<std::int64_t>(kUnixEpochDayNumber), y, m, d);
  std::int64_t secondsOfDay = ms / 1000;
  SetFromParts(static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(m),
               static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(secondsOfDay / 3600),
               static_cast<std::uint8_t>((secondsOfDay / 60) % 60),
               static_cast<std::uint8_t>(secondsOfDay % 60));
}

void QVDateTime::SetNow(const WallClock& clock) {
  LocalTimeParts now = clock.Now();
  SetFromParts(static_cast<std::uint16_t>(now.year), static_cast<std::uint8_t>(now.month),
               static_cast<std::uint8_t>(now.day), static_cast<std::uint8_t>(now.hour),
               static_cast<std::uint8_t>(now.minute), static_cast<std::uint8_t>(now.second));
}

// Keeps the sub-second part as a fraction of a day, unlike SetFromDateTime.
double QVDateTime::ToDateTime() const {
  return static_cast<double>(value_) / static_cast<double>(kDay) + kUnixEpochDayNumber;
}

DATE_TIME_DATA QVDateTime::ToPacked() const {
  Fields f = DecodeFields(value_);
  DATE_TIME_DATA p;
  p.second = f.second;
  p.minute = f.minute;
  p.hour = f.hour;
  p.day = f.day;
  p.month = f.month;
  p.year = f.year;
  return p;
}

void QVDateTime::Decode(std::uint16_t* year, std::uint8_t* month, std::uint8_t* day,
                        std::uint8_t* hour, std::uint8_t* minute, std::uint8_t* second) const {
  Fields f = DecodeFields(value_);
  if (year) *year = f.year;
  if (month) *month = f.month;
  if (day) *day = f.day;
  if (hour) *hour = f.hour;
  if (minute) *minute = f.minute;
  if (second) *second = f.second;
}

void QVDateTime::DecodeDate(std::uint16_t* year, std::uint8_t* month, std::uint8_t* day) const {
  Decode(year, month, day, nullptr, nullptr, nullptr);
}

void QVDateTime::DecodeTime(std::uint8_t* hours, std::uint8_t* minutes, std::uint8_t* seconds,
                            std::uint16_t* milliseconds) const {
  // Time of day is taken from the count modulo a day without decoding the calendar; milliseconds
  // truncate the microseconds.
  std::uint64_t r = value_ % kDay;
  std::uint64_t wholeSeconds = r / kSecond;
  if (milliseconds) *milliseconds = static_cast<std::uint16_t>((r / 1000) % 1000);
  if (hours) *hours = static_cast<std::uint8_t>(wholeSeconds / 3600);
  if (minutes) *minutes = static_cast<std::uint8_t>((wholeSeconds / 60) % 60);
  if (seconds) *seconds = static_cast<std::uint8_t>(wholeSeconds % 60);
}

// Each of these three decodes the whole count; Hour, Minute and Second use only modular
// arithmetic.
int QVDateTime::Year() const { return DecodeFields(value_).year; }
int QVDateTime::Month() const { return DecodeFields(value_).month; }
int QVDateTime::Day() const { return DecodeFields(value_).day; }
int QVDateTime::Hour() const { return static_cast<int>((value_ % kDay) / kHour); }
int QVDateTime::Minute() const { return static_cast<int>((value_ % kHour) / kMinute); }
int QVDateTime::Second() const { return static_cast<int>((value_ % kMinute) / kSecond); }

// Day 0 of 1970 gives 5, Thursday in kNames; results run from 1 for Sunday to 7 for Saturday.
int QVDateTime::DayOfWeek() const {
  std::uint64_t days = value_ / kDay;
  return static_cast<int>(((days % 7) + 4) % 7 + 1);
}

const char* QVDateTime::DayName() const {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  return kNames[DayOfWeek() - 1];
}

bool QVDateTime::YearInRange(int low, int high) const {
  int year = Year();
  return low <= year && year <= high;
}

// The sum is formed in long double so a huge or negative offset cannot wrap. NaN leaves the time
// unchanged. From 2^63 up to 2^64 the sum converts straight to unsigned, since the signed cast
// could not hold it, and beyond that it saturates. A negative sum wraps into the unsigned count
// through int64.
QVDateTime QVDateTime::AddSeconds(double seconds) const {
  long double sum = static_cast<long double>(value_) + static_cast<long double>(seconds) * 1000000.0L;
  // A damaged study start plus a time from a damaged memory can leave every range:
  // such a moment saturates instead of being converted out of range.
  constexpr long double kTwoTo63 = 9223372036854775808.0L;
  if (std::isnan(sum)) return *this;
  if (sum >= kTwoTo63) {
    return QVDateTime(sum >= 2 * kTwoTo63 ? UINT64_MAX : static_cast<std::uint64_t>(sum));
  }
  if (sum < -kTwoTo63) return QVDateTime(static_cast<std::uint64_t>(INT64_MIN));
  return QVDateTime(static_cast<std::uint64_t>(static_cast<std::int64_t>(sum)));
}

// With n = 15, 10:07 becomes 10:15, an exact multiple stays as it is, and n = 0 changes nothing.
QVDateTime QVDateTime::CeilToMinutes(std::int64_t n) const {
  std::uint64_t m = static_cast<std::uint64_t>(n) * kMinute;
  if (m == 0 || value_ % m == 0) return *this;
  return QVDateTime((value_ / m + 1) * m);
}

QVDateTime QVDateTime::FloorToMinutes(std::int64_t n) const {
  std::uint64_t m = static_cast<std::uint64_t>(n) * kMinute;
  if (m == 0) return *this;
  return QVDateTime(value_ - value_ % m);
}

// The magnitude is taken in unsigned arithmetic before the sign is applied, so an earlier `this`
// gives a negative result instead of a wrapped one.
double QVDateTime::SecondsSince(QVDateTime other) const {
  bool negative = value_ < other.value_;
  std::uint64_t diff = negative ? other.value_ - value_ : value_ - other.value_;
  double seconds = static_cast<double>(diff) * 1e-6;
  return negative ? -seconds : seconds;
}

double QVDateTime::DaysSince(QVDateTime other) const {
  bool negative = value_ < other.value_;
  std::uint64_t diff = negative ? other.value_ - value_ : value_ - other.value_;
  double days = static_cast<double>(diff) / static_cast<double>(kDay);
  return negative ? -days : days;
}

// Absolute and truncated, so 5 h 59 min in either direction gives 5.
std::uint64_t QVDateTime::WholeHoursBetween(QVDateTime other) const {
  std::uint64_t diff = value_ > other.value_ ? value_ - other.value_ : other.value_ - value_;
  return diff / kHour;
}

std::uint64_t QVDateTime::WholeDaysBetween(QVDateTime other) const {
  std::uint64_t diff = value_ > other.value_ ? value_ - other.value_ : other.value_ - value_;
  return diff / kDay;
}

std::string QVDateTime::FormatHM(std::string_view sep) const { return Two(sep, Hour(), Minute()); }
std::string QVDateTime::FormatHMS(std::string_view sep) const {
  return Three(sep, Hour(), Minute(), Second());
}
// Appends three-digit milliseconds, e.g. ".045", after the hours, minutes and seconds.
std::string QVDateTime::FormatHMSms(std::string_view sep) const {
  std::uint16_t ms = 0;
  DecodeTime(nullptr, nullptr, nullptr, &ms);
  char buf[8];
  std::snprintf(buf, sizeof buf, ".%03d", ms);
  return FormatHMS(sep) + buf;
}
// The year is reduced modulo 100, so it is two digits once padded.
std::string QVDateTime::FormatMDY2(std::string_view sep) const {
  Fields f = DecodeFields(value_);
  return Three(sep, f.month, f.day, f.year % 100);
}
std::string QVDateTime::FormatDMY2(std::string_view sep) const {
  Fields f = DecodeFields(value_);
  return Three(sep, f.day, f.month, f.year % 100);
}
std::string QVDateTime::FormatMD(std::string_view sep) const {
  Fields f = DecodeFields(value_);
  return Two(sep, f.month, f.day);
}
std::string QVDateTime::FormatDM(std::string_view sep) const {
  Fields f = DecodeFields(value_);
  return Two(sep, f.day, f.month);
}
std::string QVDateTime::FormatMDY(std::string_view sep) const {
  Fields f = DecodeFields(value_);
  return Three(sep, f.month, f.day, f.year);
}
std::string QVDateTime::FormatDMY(std::string_view sep) const {
  Fields f = DecodeFields(value_);
  return Three(sep, f.day, f.month, f.year);
}
std::string QVDateTime::FormatYMD(std::string_view sep) const {
  Fields f = DecodeFields(value_);
  return Three(sep, f.year, f.month, f.day);
}

// Groups runs of one letter. y, m and d, in either case, print year, month and day; a run of any
// other character is written once. A run of two or more pads to two digits, a single letter prints
// unpadded, and a y run of three or more gives the full year. So "dd/mm/yyyy" gives "05/03/"
// followed by the four-digit year.
std::string QVDateTime::FormatLocaleDate(std::string_view pattern) const {
  Fields f = DecodeFields(value_);
  std::string out;
  char buf[16];
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    i += run;
    int value = -1;
    bool fullYear = false;
    if (c == 'y' || c == 'Y') {
      fullYear = run >= 3;
      value = fullYear ? f.year : f.year % 100;
    } else if (c == 'm' || c == 'M') {
      value = f.month;
    } else if (c == 'd' || c == 'D') {
      value = f.day;
    } else {
      out.push_back(c);
      continue;
    }
    std::snprintf(buf, sizeof buf, (run >= 2 && !fullYear) ? "%02d" : "%i", value);
    out += buf;
  }
  return out;
}

const DateFormats& ProcessDateFormats() { return MutableProcessDateFormats(); }

// Changes the formats every later ProcessDateFormats caller sees. Only the day and month order
// varies, and the separator is always '/'.
void SetProcessDateFormats(bool dayFirst) {
  DateFormats& f = MutableProcessDateFormats();
  f.dayFirst = dayFirst;
  f.shortDate = dayFirst ? "dd/mm/yyyy" : "mm/dd/yyyy";
  f.dateTime = dayFirst ? "dd/mm/yyyy hh:nn" : "mm/dd/yyyy hh:nn";
  f.separator = '/';
}

}  // namespace owb
