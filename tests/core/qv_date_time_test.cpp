/*
 * Tests QVDateTime, which the encodings show to be a count of microseconds since 1970-01-01
 * (2000-01-01 is 946684800 seconds times one million). Local helpers build values from calendar
 * parts and decode them back, so round trips can be swept over every day from 1972 to 2099 and
 * over every second of chosen edge days. Further tests cover the 7-byte packed DATE_TIME_DATA
 * record and its invalid dates, rounding to minutes, signed and unsigned differences, saturating
 * AddSeconds, the fixed and pattern-driven formatters, and conversion from a fractional day count
 * and from a fixed wall clock.
 */
#include "core/qv_date_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace owb {
namespace {

// Plain ints, so that failures print numbers rather than the characters of 8-bit fields.
struct Fields {
  int year, month, day, hour, minute, second;
};

// Decode writes through pointers into 16- and 8-bit outputs; this widens them for comparison with
// int inputs.
Fields DecodeAll(QVDateTime t) {
  std::uint16_t y;
  std::uint8_t mo, d, h, mi, s;
  t.Decode(&y, &mo, &d, &h, &mi, &s);
  return {y, mo, d, h, mi, s};
}

// Time parts default to midnight. The casts narrow ints to the widths FromParts takes, so tests
// keep to values that fit.
QVDateTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QVDateTime::FromParts(static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo),
                               static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(h),
                               static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s));
}

// In a void helper, an ASSERT failure returns from the helper at the first differing field; the
// last message carries the date for context.
void ExpectRoundTrip(int y, int mo, int d, int h, int mi, int s) {
  Fields f = DecodeAll(Make(y, mo, d, h, mi, s));
  ASSERT_EQ(f.year, y);
  ASSERT_EQ(f.month, mo);
  ASSERT_EQ(f.day, d);
  ASSERT_EQ(f.hour, h);
  ASSERT_EQ(f.minute, mi);
  ASSERT_EQ(f.second, s) << y << "-" << mo << "-" << d;
}

// Gregorian rule: 2000 is a leap year and 2100 is not, and both appear in the boundary days below.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

TEST(QVDateTime, KnownEncodings) {
  EXPECT_EQ(Make(1970, 1, 1).value(), 0u);
  EXPECT_EQ(Make(2000, 1, 1).value(), 946684800000000ULL);
  EXPECT_EQ(QVDateTime().value(), 0u);
  // Out-of-range fields are not rejected: they simply add their seconds.
  EXPECT_EQ(Make(2000, 1, 1, 0, 75, 0).value(), Make(2000, 1, 1, 1, 15, 0).value());
  EXPECT_EQ(Make(2000, 1, 40).value(), Make(2000, 2, 9).value());
}

// Besides the round trip, each midnight must lie exactly kDay after the previous one, which
// catches a missing or doubled leap day.
TEST(QVDateTime, EveryDayFrom1972To2099RoundTrips) {
  // Cover the first and last second of each day as well as two points between.
  const int kTimes[][3] = {{0, 0, 0}, {6, 30, 15}, {12, 0, 1}, {23, 59, 59}};
  QVDateTime previous;
  for (int y = 1972; y <= 2099; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DaysIn(y, m); ++d) {
        for (const auto& t : kTimes) ExpectRoundTrip(y, m, d, t[0], t[1], t[2]);
        QVDateTime midnight = Make(y, m, d);
        // The very first day is skipped because previous still holds the default zero value.
        if (!(y == 1972 && m == 1 && d == 1)) {
          ASSERT_EQ(midnight.value() - previous.value(), QVDateTime::kDay);
        }
        previous = midnight;
      }
    }
  }
}

TEST(QVDateTime, EverySecondOfBoundaryDaysRoundTrips) {
  // Leap days, year ends, the 2015/2016 turn and the 2100 non-leap February, swept second by
  // second.
  const int kDays[][3] = {{2000, 2, 29}, {2000, 12, 31}, {2004, 2, 29}, {2015, 12, 31},
                          {2016, 1, 1},  {2099, 12, 31}, {2100, 2, 28}, {2100, 3, 1}};
  for (const auto& day : kDays) {
    for (int s = 0; s < 86400; ++s) {
      // Splits a second of the day into parts, e.g. 3725 gives 1:02:05.
      ExpectRoundTrip(day[0], day[1], day[2], s / 3600, (s / 60) % 60, s % 60);
    }
  }
  // 2100 is not a leap year: the day after 28 February is 1 March.
  EXPECT_EQ(Make(2100, 3, 1).value() - Make(2100, 2, 28).value(), QVDateTime::kDay);
}

TEST(QVDateTime, DayOfWeekAndName) {
  // Days are numbered from Sunday as 1, so Thursday is 5 and Saturday is 7.
  EXPECT_EQ(Make(1970, 1, 1).DayOfWeek(), 5);
  EXPECT_STREQ(Make(1970, 1, 1).DayName(), "Thursday");
  EXPECT_EQ(Make(2000, 1, 1).DayOfWeek(), 7);
  EXPECT_STREQ(Make(2000, 1, 1).DayName(), "Saturday");
  EXPECT_EQ(Make(2026, 12, 13).DayOfWeek(), 1);  // a Sunday
}

TEST(QVDateTime, PackedRecordsWithoutADateGiveTheNoDateValue) {
  // Year 1 lies before 1970, yet its value is expected to exceed every moment through 2099; it
  // serves as the value for records with no date.
  QVDateTime noDate = Make(1, 1, 1);
  EXPECT_GT(noDate.value(), Make(2099, 12, 31, 23, 59, 59).value());
  struct Case {
    std::uint8_t day, month;
  } cases[] = {{1, 0}, {1, 13}, {0, 5}, {32, 5}};
  for (const auto& c : cases) {
    // Field order is second, minute, hour, day, month, year, as the good record below shows. Month
    // 0 or 13 and day 0 or 32 are rejected here, unlike Make, which lets day 40 roll over.
    DATE_TIME_DATA p{10, 20, 8, c.day, c.month, 2015};
    QVDateTime t;
    t.SetFromPacked(p);
    EXPECT_EQ(t.value(), noDate.value()) << int(c.day) << "/" << int(c.month);
  }
  DATE_TIME_DATA good{5, 4, 3, 7, 3, 2015};
  QVDateTime t;
  t.SetFromPacked(good);
  EXPECT_EQ(t, Make(2015, 3, 7, 3, 4, 5));
  EXPECT_EQ(t.ToPacked(), good);
}

TEST(QVDateTime, CeilFloorAndStartOfDay) {
  QVDateTime quarter = Make(2015, 3, 7, 10, 15, 0);
  // A value already on a quarter hour stays put; one microsecond later it rounds up to 10:30.
  EXPECT_EQ(quarter.CeilToMinutes(15), quarter);
  EXPECT_EQ((quarter + QVDateTime(1)).CeilToMinutes(15), Make(2015, 3, 7, 10, 30, 0));
  EXPECT_EQ(Make(2015, 3, 7, 10, 29, 59).FloorToMinutes(15), quarter);
  EXPECT_EQ(Make(2015, 3, 7, 10, 29, 59).StartOfDay(), Make(2015, 3, 7));
}

TEST(QVDateTime, ArithmeticAndDifferences) {
  QVDateTime a = Make(2015, 3, 7, 10, 0, 0);
  QVDateTime b = Make(2015, 3, 9, 13, 30, 0);
  // SecondsSince is signed, while WholeDaysBetween and WholeHoursBetween give the same count in
  // either order. The 51 hours are 2 × 24 + 3, with the half hour cut off.
  EXPECT_DOUBLE_EQ(a.SecondsSince(b), -(2 * 86400.0 + 3.5 * 3600.0));
  EXPECT_DOUBLE_EQ(b.SecondsSince(a), 2 * 86400.0 + 3.5 * 3600.0);
  EXPECT_EQ(a.WholeDaysBetween(b), 2u);
  EXPECT_EQ(b.WholeDaysBetween(a), 2u);
  EXPECT_EQ(a.WholeHoursBetween(b), 51u);
  EXPECT_DOUBLE_EQ(b.DaysSince(a), 2.0 + 3.5 / 24.0);

  QVDateTime c = a;
  c.AddMinutes(90);
  EXPECT_EQ(c, Make(2015, 3, 7, 11, 30, 0));
  c.SubtractMinutes(30);
  c.AddDays(2);
  c.SubtractDays(1);
  EXPECT_EQ(c, Make(2015, 3, 8, 11, 0, 0));
  // AddSeconds returns a new value and leaves a unchanged: 1.5 s adds 1500000 microseconds.
  EXPECT_EQ(a.AddSeconds(1.5).value(), a.value() + 1500000);
  EXPECT_EQ(a.AddSeconds(-0.25).value(), a.value() - 250000);
  // Moments beyond every range (a damaged start plus a damaged hit time) saturate.
  const QVDateTime late(18000000000000000000ull);
  // 1000 s is 1e9 microseconds and still fits below the maximum. 1e13 s is 1e19 microseconds,
  // which does not fit, so the result stops at UINT64_MAX. A huge negative shift stops at the
  // INT64_MIN bit pattern, and NaN changes nothing.
  EXPECT_EQ(late.AddSeconds(1000.0).value(), 18000000001000000000ull);
  EXPECT_EQ(late.AddSeconds(1e13).value(), UINT64_MAX);
  EXPECT_EQ(late.AddSeconds(1e300).value(), UINT64_MAX);
  EXPECT_EQ(a.AddSeconds(-1e300).value(), static_cast<std::uint64_t>(INT64_MIN));
  EXPECT_EQ(a.AddSeconds(std::nan("")), a);
}

TEST(QVDateTime, DecodeTimeGivesMilliseconds) {
  // QVDateTime(42000) is 42000 microseconds, i.e. 42 ms.
  QVDateTime t = Make(2015, 3, 7, 9, 5, 3) + QVDateTime(42000);
  std::uint8_t h, m, s;
  std::uint16_t ms;
  t.DecodeTime(&h, &m, &s, &ms);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(ms, 42);
  EXPECT_EQ(t.Hour(), 9);
  EXPECT_EQ(t.Minute(), 5);
  EXPECT_EQ(t.Second(), 3);
}

TEST(QVDateTime, Formatters) {
  QVDateTime d = Make(2005, 3, 7, 9, 5, 3) + QVDateTime(42000);
  // The first argument goes between fields. The "2" variants print two-digit years, and
  // FormatHMSms appends the milliseconds after a dot.
  EXPECT_EQ(d.FormatMDY2("/"), "03/07/05");
  EXPECT_EQ(d.FormatDMY2("/"), "07/03/05");
  EXPECT_EQ(d.FormatHMSms(":"), "09:05:03.042");
  EXPECT_EQ(d.FormatHMS(""), "090503");
  EXPECT_EQ(d.FormatHM(":"), "09:05");
  EXPECT_EQ(d.FormatMD("-"), "03-07");
  EXPECT_EQ(d.FormatDM("/"), "07/03");
  EXPECT_EQ(d.FormatMDY("/"), "03/07/2005");
  EXPECT_EQ(d.FormatDMY("/"), "07/03/2005");
  EXPECT_EQ(d.FormatYMD(""), "20050307");
}

TEST(QVDateTime, FormatLocaleDate) {
  QVDateTime d = Make(2015, 3, 7);
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"M/d/yyyy", "3/7/2015"}, {"dd.MM.yy", "07.03.15"}, {"yyyy--MM", "2015-03"},
      {"dd/mm/yyyy", "07/03/2015"}, {"yY", "1515"}, {"y", "15"}, {"yyy", "2015"},
  };
  for (const auto& c : cases) EXPECT_EQ(d.FormatLocaleDate(c.pattern), c.expected) << c.pattern;
  EXPECT_EQ(Make(2005, 3, 7).FormatLocaleDate("y/M"), "5/3");
}

TEST(QVDateTime, FromPlatformDateTimeAndNow) {
  QVDateTime t;
  // The day count puts 1970-01-01 at 25569, and the fraction is the time of day, so 0.5 is noon.
  t.SetFromDateTime(25569.0 + 0.5);  // 1970-01-01 12:00
  EXPECT_EQ(t, Make(1970, 1, 1, 12, 0, 0));
  t.SetFromDateTime(42070.0 + (10 * 3600 + 30 * 60 + 15.4) / 86400.0);  // 2015-03-07 10:30:15.4
  // The 0.4 s part is dropped, because the expected value has whole seconds.
  EXPECT_EQ(t, Make(2015, 3, 7, 10, 30, 15));
  EXPECT_DOUBLE_EQ(Make(1970, 1, 2).ToDateTime(), 25570.0);

  // The final 999 is milliseconds, which SetNow is expected to drop.
  FixedWallClock clock({2026, 12, 14, 8, 9, 10, 999});
  t.SetNow(clock);
  EXPECT_EQ(t, Make(2026, 12, 14, 8, 9, 10));
}

TEST(QVDateTime, PackedRecordBytes) {
  DATE_TIME_DATA p{1, 2, 3, 4, 5, 2015};
  ByteWriter w;
  p.Write(w);
  ASSERT_EQ(w.size(), DATE_TIME_DATA::kSize);
  // Five single bytes are followed by the year in little-endian order, 2015 = 0x07DF.
  EXPECT_EQ(w.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0xDF, 0x07}));
  ByteReader r(w.bytes().data(), w.size());
  DATE_TIME_DATA back;
  back.Read(r);
  EXPECT_EQ(back, p);
}

}  // namespace
}  // namespace owb
