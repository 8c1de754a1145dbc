// The lines of the vehicle and hose hit lists: time stamps in their three formats, the fourteen
// fields of a vehicle, spacings in each unit system, the range, and hit amplitudes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exports/csv_timestamp_lines.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

// Tests the line writers of the vehicle and hose hit lists by writing through a real export file
// in a temporary folder and splitting the bytes back into lines. Study builds a two-lane study
// with a chosen start and unit system. Vehicle fills only the fields a vehicle line reads.
// WriteLines creates the file, calls the writer's Write with the list, closes the file and passes
// its content to Written. WholeRange gives one day from the study start, which the tests narrow or
// widen before they pass it to the writer's constructor.
struct Study {
  DeviceData study;
  explicit Study(bool metric, QVDateTime start = QVDateTime::FromParts(2023, 6, 1, 13, 0)) {
    study.startTime = start;
    study.settings.metric = metric ? 1 : 0;
    study.layout.laneCount = 2;
    study.layout.lanes[0].name = "Northbound";
    // The quote marks in this lane name check that quotes inside a quoted field are doubled, as
    // the expected lines show with "South ""B""".
    study.layout.lanes[1].name = "South \"B\"";
  }
};

// Only the first hit on A, lane, class, speed and axle count are set; every other field keeps
// VEHICLE_DATA's defaults.
VEHICLE_DATA Vehicle(double seconds, int lane, int cls, double speed, int axles) {
  VEHICLE_DATA v;
  v.firstHitA.SetFromSeconds(seconds);
  v.lane = static_cast<std::uint8_t>(lane);
  v.vehicleClass = static_cast<std::uint8_t>(cls);
  v.speed = speed;
  v.axleCount = static_cast<std::uint8_t>(axles);
  return v;
}

// The lines written for the vehicles, without their CR LF.
std::vector<std::string> Written(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    // Bytes after the last CR LF are not returned as a line.
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Lines is any writer with Write(file, list); the tests use both VehicleLines with a VehicleList
// and HoseHitLines with a HitList.
template <typename Lines, typename List>
std::vector<std::string> WriteLines(Lines& lines, const List& list) {
  TempDir dir;
  ExportFile file;
  EXPECT_TRUE(file.Create(dir.File("list.csv")));
  lines.Write(file, list);
  EXPECT_TRUE(file.Close());
  return Written(ReadWholeFile(dir.File("list.csv")));
}

// The end lies one day after the start: a start of 1 June 13:00 gives an end of 2 June 13:00.
RangeSelection WholeRange(const DeviceData& study, std::int32_t format) {
  RangeSelection range;
  range.start = study.startTime;
  range.end = study.startTime;
  range.end.AddDays(1);
  range.timestampFormat = format;
  return range;
}

TEST(VehicleLines, EveryLineHasFourteenFieldsWithTheSpacingsTheVehicleHas) {
  for (const bool metric : {true, false}) {
    SCOPED_TRACE(metric);
    Study s(metric);
    VehicleList list;
    // One spacing for the two-axle vehicle and eleven for the twelve-axle one, in centimetres, as
    // the metric lines show them unchanged.
    const std::int16_t two[] = {250};
    list.Append(Vehicle(1.5, 1, 2, 88.9, 2), two);
    std::vector<std::int16_t> twelve(11);
    for (std::size_t i = 0; i < twelve.size(); ++i) twelve[i] = static_cast<std::int16_t>(127 * (i + 1));
    list.Append(Vehicle(2.25, 2, 13, 61.2, 12), twelve);
    // Made by the unclassified handling: axles but no spacings.
    list.Append(Vehicle(3.0, 1, 14, 40.0, 3), {});
    VehicleLines lines(s.study, WholeRange(s.study, kTimestampSecondsSinceStart));
    const auto written = WriteLines(lines, list);
    ASSERT_EQ(written.size(), 3u);
    // Thirteen commas make fourteen fields: time, lane name, class, speed and axle count, then
    // nine spacing fields that stay empty when the vehicle has fewer spacings.
    for (const std::string& line : written) EXPECT_EQ(std::count(line.begin(), line.end(), ','), 13) << line;
    if (metric) {
      // Speed is written whole in both unit systems, 88.9 as 88 and 61.2 as 61. The twelve-axle
      // line ends at 1143, the ninth spacing (127 × 9), so its last two spacings are not in the
      // line.
      EXPECT_EQ(written[0], "1.500000,\"Northbound\",2,88,2,250,,,,,,,,");
      EXPECT_EQ(written[1], "2.250000,\"South \"\"B\"\"\",13,61,12,127,254,381,508,635,762,889,1016,1143");
    } else {
      // Whole inches: 250 cm is 98.4 in; 127 cm exactly 50.
      EXPECT_EQ(written[0], "1.500000,\"Northbound\",2,88,2,98,,,,,,,,");
      EXPECT_EQ(written[1], "2.250000,\"South \"\"B\"\"\",13,61,12,50,100,150,200,250,300,350,400,450");
    }
    // A vehicle with no spacings leaves all nine spacing fields empty, the same in both unit
    // systems.
    EXPECT_EQ(written[2], "3.000000,\"Northbound\",14,40,3,,,,,,,,,");
  }
}

TEST(VehicleLines, TheThreeTimeStampFormats) {
  struct Case {
    std::int32_t format;
    bool metric;
    const char* stamp;
  } cases[] = {
      // 1 January 1970 is day 25569 of the day count; 12:00 is half a day.
      {kTimestampDays, false, "25569.500000"},
      {kTimestampReadable, false, "\"01/02/1970 12:00:00\""},
      {kTimestampReadable, true, "\"02/01/1970 12:00:00\""},
      {kTimestampSecondsSinceStart, true, "43200.250000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    // The readable cases take a vehicle a day later, so the day and month differ.
    const bool nextDay = c.format == kTimestampReadable;
    Study s(c.metric, QVDateTime::FromParts(1970, 1, 1));
    VehicleList list;
    // Days: 0 + 43200 s is noon on 1 January, 25569.5. Readable: 86400 + 43200 s is noon on 2
    // January, written month first in English units and day first in metric. Seconds: 43200.25 s
    // from the start.
    list.Append(Vehicle((nextDay ? 86400.0 : 0.0) + 43200.0 + (c.format == kTimestampSecondsSinceStart ? 0.25 : 0.0), 1, 2, 50.0, 2), std::vector<std::int16_t>{300});
    RangeSelection range = WholeRange(s.study, c.format);
    // A second day is added so the readable cases' vehicle, 36 hours after the start, lies inside
    // the range.
    range.end.AddDays(1);
    VehicleLines lines(s.study, range);
    const auto written = WriteLines(lines, list);
    ASSERT_EQ(written.size(), 1u);
    // Only the stamp is compared: the line is cut where the quoted first lane name begins.
    EXPECT_EQ(written[0].substr(0, written[0].find(",\"North")), c.stamp);
  }
}

TEST(VehicleLines, OnlyVehiclesInsideTheRangeAndSecondsCountFromItsStart) {
  Study s(true);
  VehicleList list;
  // The range runs from start + 60 s to start + 120 s. Vehicles at 59 s fall before it and those
  // at 120 s and 130 s at or after its end, so three lines remain.
  for (double t : {59.0, 60.0, 90.5, 119.999, 120.0, 130.0}) list.Append(Vehicle(t, 1, 2, 50.0, 2), std::vector<std::int16_t>{300});
  RangeSelection range = WholeRange(s.study, kTimestampSecondsSinceStart);
  range.start.AddMinutes(1);
  range.end = s.study.startTime;
  range.end.AddMinutes(2);
  VehicleLines lines(s.study, range);
  const auto written = WriteLines(lines, list);
  ASSERT_EQ(written.size(), 3u);
  // Seconds count from the range start, not the study start: 60 becomes 0, 90.5 becomes 30.5 and
  // 119.999 becomes 59.999.
  EXPECT_EQ(written[0].substr(0, 8), "0.000000");
  EXPECT_EQ(written[1].substr(0, 9), "30.500000");
  EXPECT_EQ(written[2].substr(0, 9), "59.999000");
}

TEST(HoseHitLines, CountersWithEightByteMemoryAddDataTypeAndAmplitude) {
  // Kind 8 gives the two extra columns and kind 3 does not, as the HitsHaveAmplitude checks below
  // assert.
  for (const std::int32_t deviceKind : {8, 3}) {
    SCOPED_TRACE(deviceKind);
    Study s(false);
    s.study.identity.deviceKind = deviceKind;
    HitList hits(3);
    // As processing merges them: the data type in the first attribute, the amplitude where the
    // stream offset is.
    const double times[] = {0.5, 1.25, 2.0};
    // Channels 0, 1 and 2 are written as "A", "B" and "C". attribute1 fills the data type column
    // and streamOffset the amplitude column.
    for (std::size_t i = 0; i < hits.size(); ++i) {
      hits[i].time.SetFromSeconds(times[i]);
      hits[i].channel = static_cast<std::uint8_t>(i);
      hits[i].attribute1 = i == 1 ? 2 : 0;
      hits[i].streamOffset = static_cast<std::uint32_t>(40 + i);
    }
    HoseHitLines lines(s.study, WholeRange(s.study, kTimestampSecondsSinceStart));
    const auto written = WriteLines(lines, hits);
    ASSERT_EQ(written.size(), 3u);
    if (deviceKind == 8) {
      EXPECT_TRUE(HoseHitLines::HitsHaveAmplitude(s.study));
      EXPECT_EQ(written[0], "0.500000,\"A\",0,40");
      EXPECT_EQ(written[1], "1.250000,\"B\",2,41");
      EXPECT_EQ(written[2], "2.000000,\"C\",0,42");
    } else {
      EXPECT_FALSE(HoseHitLines::HitsHaveAmplitude(s.study));
      // Without amplitudes a hit line holds only its time and channel.
      EXPECT_EQ(written[1], "1.250000,\"B\"");
    }
  }
}

}  // namespace
}  // namespace owb::test
