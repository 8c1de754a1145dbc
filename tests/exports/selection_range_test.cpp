// The period fields of the selection dialog: reading them, days, and keeping them on whole
// intervals.

#include "exports/selection_range.h"

#include <gtest/gtest.h>

#include "exports/selection_study.h"

namespace owb {
namespace {

// Narrows the year to 16 bits and the other parts to 8 bits so that the test cases can be written
// as plain ints; every value used here fits.
QVDateTime TimeAt(int y, int mo, int d, int h, int mi) {
  return QVDateTime::FromParts(static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo),
                               static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(h),
                               static_cast<std::uint8_t>(mi));
}

// Start rounds up to the next multiple of the interval and stop rounds down. For example, 07:05 at
// 15 minutes gives a start of 07:15 and a stop of 07:00. A time already on the boundary, such as
// 07:15 at 15, stays the same both ways, and an interval of 1 leaves every minute as typed.
TEST(SelectionRange, StartIsRaisedAndStopLoweredToTheInterval) {
  struct Case {
    const char* time;
    int interval;
    const char* start;
    const char* stop;
  };
  const Case cases[] = {
      {"07:05", 15, "07:15", "07:00"}, {"16:50", 15, "17:00", "16:45"},
      {"07:05", 60, "08:00", "07:00"}, {"07:15", 15, "07:15", "07:15"},
      {"07:59", 1, "07:59", "07:59"},  {"09:31", 30, "10:00", "09:30"},
  };
  for (const Case& c : cases) {
    // The date is reset on each pass; no case here raises the start past midnight, so the date
    // must come back unchanged.
    std::string date = "06/01/23";
    std::string time = c.time;
    AlignStartFields(date, time, c.interval, false);
    EXPECT_EQ(time, c.start) << c.time << " at " << c.interval;
    EXPECT_EQ(date, "06/01/23");
    // The time is reset because AlignStartFields rewrote it, so the stop is aligned from the typed
    // value and not from the raised one.
    time = c.time;
    AlignStopFields(date, time, c.interval, false);
    EXPECT_EQ(time, c.stop) << c.time << " at " << c.interval;
  }
}

// 23:50 at 15 minutes rounds up to 24:00, which is written as 00:00 on the next day. With dayFirst
// set, 30/06 therefore rolls over the month end to 01/07.
TEST(SelectionRange, StartRaisedPastMidnightMovesToTheNextDay) {
  std::string date = "30/06/23";
  std::string time = "23:50";
  AlignStartFields(date, time, 15, true);
  EXPECT_EQ(date, "01/07/23");
  EXPECT_EQ(time, "00:00");
  // Fields that cannot be read stay as typed.
  std::string badDate = "31/02/23";
  std::string badTime = "07:05";
  // Read day first, 31/02 is 31 February, which is not a date, so the time is not rounded.
  AlignStartFields(badDate, badTime, 15, true);
  EXPECT_EQ(badTime, "07:05");
}

// The same date reads the same in either order. Blanks in the time count as zeros, and hour 24
// becomes 00 of the next day, so 12/31/23 24:30 rolls into 2024. 29 February is read only in a
// leap year. Month 13, hour 25, minute 60, a blank date and dashes as separators are all
// unreadable.
TEST(SelectionRange, FieldsAreReadWithBlanksAsZerosAndHour24AsTheNextDay) {
  struct Case {
    const char* date;
    const char* time;
    bool dayFirst;
    bool readable;
    QVDateTime expected;
  };
  const Case cases[] = {
      {"06/05/23", "08:12", false, true, TimeAt(2023, 6, 5, 8, 12)},
      {"05/06/23", "08:12", true, true, TimeAt(2023, 6, 5, 8, 12)},
      {"06/05/23", " 8: 5", false, true, TimeAt(2023, 6, 5, 8, 5)},
      {"06/05/23", "  :  ", false, true, TimeAt(2023, 6, 5, 0, 0)},
      {"06/05/23", "24:00", false, true, TimeAt(2023, 6, 6, 0, 0)},
      {"12/31/23", "24:30", false, true, TimeAt(2024, 1, 1, 0, 30)},
      {"02/29/24", "10:00", false, true, TimeAt(2024, 2, 29, 10, 0)},
      {"02/29/23", "10:00", false, false, {}},
      {"  /  /  ", "10:00", false, false, {}},
      {"13/01/23", "10:00", false, false, {}},
      {"06/05/23", "25:00", false, false, {}},
      {"06/05/23", "10:60", false, false, {}},
      {"06-05-23", "10:00", false, false, {}},
  };
  for (const Case& c : cases) {
    const auto t = ReadDateTimeFields(c.date, c.time, c.dayFirst);
    EXPECT_EQ(t.has_value(), c.readable) << c.date << " " << c.time;
    // The expected value is compared only when both sides agree the fields are readable, so an
    // unexpected read is reported once, by the check above.
    if (t && c.readable) {
      EXPECT_EQ(*t, c.expected) << c.date << " " << c.time;
    }
  }
  // Written fields follow the same order rule as reading, and TimeFieldText pads the minute to two
  // digits.
  EXPECT_EQ(DateFieldText(TimeAt(2023, 6, 5, 8, 12), true), "05/06/23");
  EXPECT_EQ(DateFieldText(TimeAt(2023, 6, 5, 8, 12), false), "06/05/23");
  EXPECT_EQ(TimeFieldText(TimeAt(2023, 6, 5, 8, 2)), "08:02");
}

// The start drops to midnight of its own day; 3 days from 1 June 13:20 therefore end at 4 June
// 00:00.
TEST(SelectionRange, ByDaysRunsFromMidnightThroughTheLastMinuteOfTheLastDay) {
  QVDateTime start;
  QVDateTime end;
  RangeByDays(TimeAt(2023, 6, 1, 13, 20), 3, start, end);
  EXPECT_EQ(start, TimeAt(2023, 6, 1, 0, 0));
  // The end is exclusive: the midnight after 3 June keeps 3 June 23:59 in the range.
  EXPECT_EQ(end, TimeAt(2023, 6, 4, 0, 0));
  // Zero, negatives, empty text, letters and fractions all fall back to one day, while blanks
  // around a whole number are accepted.
  for (const char* text : {"0", "-2", "", "x", "2.5"}) EXPECT_EQ(ReadNumberOfDays(text), 1) << text;
  EXPECT_EQ(ReadNumberOfDays(" 7 "), 7);
}

TEST(SelectionRange, DataSummaryAndDayList) {
  auto study = test::MakeSelectionStudy();  // 1 June 07:05 to a last bin of 3 June 16:40 + 10
  // The data stop is the last bin plus its emptyAfter minutes, 16:40 + 10 = 16:50. The day list
  // holds the midnight of each day from the start through the stop.
  EXPECT_EQ(DataStart(*study), TimeAt(2023, 6, 1, 7, 5));
  EXPECT_EQ(DataStop(*study), TimeAt(2023, 6, 3, 16, 50));
  EXPECT_EQ(DataDays(*study), (std::vector<QVDateTime>{TimeAt(2023, 6, 1, 0, 0), TimeAt(2023, 6, 2, 0, 0),
                                                       TimeAt(2023, 6, 3, 0, 0)}));
  // With no bins left, the stop falls back to the study start, which leaves a single day.
  study->derived.binnedData.Clear();
  EXPECT_EQ(DataStop(*study), TimeAt(2023, 6, 1, 7, 5));
  EXPECT_EQ(DataDays(*study).size(), 1u);
}

}  // namespace
}  // namespace owb
