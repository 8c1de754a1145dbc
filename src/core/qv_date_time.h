#pragma once
// The one date-time value of the system: microseconds since 1970-01-01 00:00:00 of the local
// wall clock, with no time zone and no daylight saving. Counters and files store wall-clock
// readings, and exact integer arithmetic keeps interval binning free of rounding error.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/record_transfer.h"
#include "core/wall_clock.h"

namespace owb {

// 7-byte packed date-time of counter replies, the status block and files.
struct DATE_TIME_DATA {
  std::uint8_t second = 0;
  std::uint8_t minute = 0;
  std::uint8_t hour = 0;
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint16_t year = 0;

  static constexpr std::size_t kSize = 7;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  bool operator==(const DATE_TIME_DATA&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, DATE_TIME_DATA> d) {
  io(d.second, d.minute, d.hour, d.day, d.month, d.year);
}

class QVDateTime {
 public:
  static constexpr std::uint64_t kSecond = 1000000ULL;
  static constexpr std::uint64_t kMinute = 60ULL * kSecond;
  static constexpr std::uint64_t kHour = 60ULL * kMinute;
  static constexpr std::uint64_t kDay = 24ULL * kHour;
  // Day number of 1970-01-01 in the platform's floating date-time (days since 1899-12-30).
  static constexpr double kUnixEpochDayNumber = 25569.0;

  constexpr QVDateTime() = default;
  constexpr explicit QVDateTime(std::uint64_t micros) : value_(micros) {}
  static QVDateTime FromParts(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                              std::uint8_t hour = 0, std::uint8_t minute = 0,
                              std::uint8_t second = 0) {
    QVDateTime t;
    t.SetFromParts(year, month, day, hour, minute, second);
    return t;
  }

  constexpr std::uint64_t value() const { return value_; }
  void setValue(std::uint64_t micros) { value_ = micros; }

  // Construction and conversion.
  void SetFromParts(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                    std::uint8_t minute, std::uint8_t second);
  void SetFromPacked(const DATE_TIME_DATA& packed);
  void SetFromDateTime(double dayNumber);
  void SetNow(const WallClock& clock);
  double ToDateTime() const;
  DATE_TIME_DATA ToPacked() const;

  // Decoding.
  void Decode(std::uint16_t* year, std::uint8_t* month, std::uint8_t* day, std::uint8_t* hour,
              std::uint8_t* minute, std::uint8_t* second) const;
  void DecodeDate(std::uint16_t* year, std::uint8_t* month, std::uint8_t* day) const;
  void DecodeTime(std::uint8_t* hours, std::uint8_t* minutes, std::uint8_t* seconds,
                  std::uint16_t* milliseconds) const;
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfWeek() const;
  const char* DayName() const;
  bool YearInRange(int low, int high) const;

  // Arithmetic; durations are QVDateTime values taken as microseconds.
  QVDateTime& operator+=(QVDateTime duration) {
    value_ += duration.value_;
    return *this;
  }
  QVDateTime& operator-=(QVDateTime duration) {
    value_ -= duration.value_;
    return *this;
  }
  friend QVDateTime operator+(QVDateTime a, QVDateTime b) { return QVDateTime(a.value_ + b.value_); }
  friend QVDateTime operator-(QVDateTime a, QVDateTime b) { return QVDateTime(a.value_ - b.value_); }
  void AddMinutes(std::int64_t n) { value_ += static_cast<std::uint64_t>(n) * kMinute; }
  void SubtractMinutes(std::int64_t n) { value_ -= static_cast<std::uint64_t>(n) * kMinute; }
  void AddDays(std::int64_t n) { value_ += static_cast<std::uint64_t>(n) * 1440ULL * kMinute; }
  void SubtractDays(std::int64_t n) { value_ -= static_cast<std::uint64_t>(n) * 1440ULL * kMinute; }
  QVDateTime AddSeconds(double seconds) const;
  QVDateTime CeilToMinutes(std::int64_t n) const;
  QVDateTime FloorToMinutes(std::int64_t n) const;
  QVDateTime StartOfDay() const { return QVDateTime(value_ - value_ % kDay); }

  auto operator<=>(const QVDateTime&) const = default;

  // Differences.
  double SecondsSince(QVDateTime other) const;
  double DaysSince(QVDateTime other) const;
  std::uint64_t WholeHoursBetween(QVDateTime other) const;
  std::uint64_t WholeDaysBetween(QVDateTime other) const;

  // Text; every numeric field is at least two digits, sep goes between fields.
  std::string FormatHM(std::string_view sep) const;
  std::string FormatHMS(std::string_view sep) const;
  std::string FormatHMSms(std::string_view sep) const;
  std::string FormatMDY2(std::string_view sep) const;
  std::string FormatDMY2(std::string_view sep) const;
  std::string FormatMD(std::string_view sep) const;
  std::string FormatDM(std::string_view sep) const;
  std::string FormatMDY(std::string_view sep) const;
  std::string FormatDMY(std::string_view sep) const;
  std::string FormatYMD(std::string_view sep) const;
  // The date by a short date pattern such as "M/d/yyyy" or "dd.MM.yy".
  std::string FormatLocaleDate(std::string_view pattern) const;

  void Read(ByteReader& in) { value_ = in.U64(); }
  void Write(ByteWriter& out) const { out.U64(value_); }

 private:
  std::uint64_t value_ = 0;
};

// Stored as its 8 bytes, the count of microseconds.
template <class Io>
void Transfer(Io& io, RecordRef<Io, QVDateTime> t) {
  std::uint64_t micros = t.value();
  io(micros);
  if constexpr (Io::kReading) t.setValue(micros);
}

// The process-wide date formats chosen at start-up from the day-first preference.
struct DateFormats {
  std::string shortDate = "mm/dd/yyyy";
  std::string dateTime = "mm/dd/yyyy hh:nn";
  char separator = '/';
  bool dayFirst = false;
};
const DateFormats& ProcessDateFormats();
void SetProcessDateFormats(bool dayFirst);

}  // namespace owb
