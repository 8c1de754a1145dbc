// Report tables of a generated study against totals summed straight from the study's own
// vehicles: per interval, lane, class, speed bin and axle count, and the peak hours found by
// trying every window. The study is two days on four lanes of a divided road with the field's
// echoes, missed axles and stray pulses, decoded and classified by the program itself.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/user_prompt.h"
#include "processing/decode_study.h"
#include "reports/custom_data_sets.h"
#include "reports/report_fixture.h"
#include "reports/report_text.h"
#include "schemes/scheme_file.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb::test {
namespace {

// The two generated days start at 09:30 on day 3 and so reach into a third calendar day. That
// gives 3 × 1440 / 15 = 288 rows of 15 minutes.
constexpr int kLanes = 4;
constexpr int kInterval = 15;
constexpr int kSpeedBins = 15;
constexpr int kDays = 3;
constexpr int kRows = kDays * 1440 / kInterval;

// One decoded vehicle, copied from the decode callback. seconds counts from the study start.
struct Found {
  double seconds = 0.0;
  int lane = 0;
  int vehicleClass = 0;
  int axles = 0;
  double speed = 0.0;
};

// What every interval of the range should hold, summed from the vehicles.
struct Expected {
  // [row][lane 1..4, 5 for all]
  std::vector<std::array<long, 6>> volume = std::vector<std::array<long, 6>>(kRows);
  // Axle counts per row, laid out like volume. Index 0 stays unused because lanes count from 1.
  std::vector<std::array<long, 6>> axles = std::vector<std::array<long, 6>>(kRows);
  // [row][lane 1..4, 5][class 1..64 or speed bin 1..15]
  std::vector<std::array<std::array<long, 65>, 6>> classes =
      std::vector<std::array<std::array<long, 65>, 6>>(kRows);
  std::vector<std::array<std::array<long, 16>, 6>> speeds =
      std::vector<std::array<std::array<long, 16>, 6>>(kRows);
  // [row, lane 1..4, speed bin 1..15, class].
  std::map<std::tuple<int, int, int, int>, long> matrix;
  // Vehicles per minute of the range, per lane and all (for the peak hours).
  std::vector<std::array<long, 6>> perMinute = std::vector<std::array<long, 6>>(kDays * 1440);
  QVDateTime dataStart;  // the study start: the first bin
  QVDateTime dataEnd;    // the minute after the last vehicle's minute
};

// The bin of a whole speed among the default bins: Min <= v <= Max.
int SpeedBinOf(const SpeedBins& bins, bool metric, double speed) {
  // The speed is cut to a whole number before the inclusive bin test, so 79.9 is checked as 79.
  // The result is the 1-based bin, or 0 when no bin holds it; callers skip 0.
  const auto& set = metric ? bins.kph : bins.mph;
  const int v = static_cast<int>(speed);
  for (int i = 0; i < bins.numBins; ++i) {
    if (static_cast<int>(set[static_cast<std::size_t>(i)].min) <= v &&
        v <= static_cast<int>(set[static_cast<std::size_t>(i)].max)) {
      return i + 1;
    }
  }
  return 0;
}

class GeneratedStudyReports : public ::testing::Test {
 protected:
  // Builds, decodes and collects the study once for all tests in the suite, in static pointers
  // that TearDownTestSuite frees. A failing ASSERT here returns only from this function.
  static void SetUpTestSuite() {
    study_ = new DeviceData;
    trafficgen::Scenario s;
    s.layout = "median-dual";
    s.lanes = kLanes;
    s.days = 2;
    s.seed = 18;
    s.dailyVolume = {2500.0, 2000.0, 1500.0, 3000.0};
    s.start = QVDateTime::FromParts(2025, 3, 3, 9, 30, 0);
    const LAYOUT_DATA layout = trafficgen::BuildLayout(s);
    const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(s, layout, false);
    ClassificationScheme fhwa;
    ASSERT_EQ(LoadScheme(fhwa, OWB_DELIVERED_SCHEME_DIR "FHWA.owz"), 0);
    trafficgen::FillStudy(*study_, s, layout, traffic, &fhwa);
    SetDefaultSpeedBins(study_->speedBins);
    SetDefaultGapBins(study_->gapBins);
    DefaultAnswerPrompt prompt;
    vehicles_ = new std::vector<Found>;
    // The callback captures nothing. It reaches the static vehicles_ directly and copies each
    // derived vehicle's lane, class, axles, speed and first A hit time.
    ASSERT_EQ(DecodeStudy(*study_, false, prompt, nullptr,
                          [](const DeviceData& d) {
                            for (const VEHICLE_DATA& v : d.derived.vehicles) {
                              vehicles_->push_back({v.firstHitA.seconds, v.lane, v.vehicleClass,
                                                    v.axleCount, v.speed});
                            }
                          }),
              0);
  }
  static void TearDownTestSuite() {
    delete study_;
    delete vehicles_;
  }

  static QVDateTime RangeStart() { return At(3, 0, 0); }
  // The classes of the delivered FHWA scheme.
  static int Classes() { return study_->studyScheme->classCount; }

  // Replays the decoded vehicles into the report's bins. Minutes count from midnight of day 3, so
  // a vehicle at 09:30 falls in minute 570 and row 38. Each vehicle counts in its own lane and
  // again in index 5. Class and speed columns are skipped when the class is outside the scheme or
  // the speed falls in no bin, but volume and axles still count such vehicles.
  static Expected Sums() {
    Expected e;
    const DeviceData& study = *study_;
    const bool metric = study.settings.metric != 0;
    e.dataStart = study.startTime;
    for (const Found& v : *vehicles_) {
      if (v.lane < 1 || v.lane > kLanes) continue;
      const QVDateTime t = study.startTime.AddSeconds(v.seconds);
      const long minute = static_cast<long>((t.value() - RangeStart().value()) / QVDateTime::kMinute);
      const std::size_t row = static_cast<std::size_t>(minute / kInterval);
      const int s = SpeedBinOf(study.speedBins, metric, v.speed);
      for (std::size_t lane : {static_cast<std::size_t>(v.lane), std::size_t{5}}) {
        e.volume[row][lane] += 1;
        e.axles[row][lane] += v.axles;
        e.perMinute[static_cast<std::size_t>(minute)][lane] += 1;
        if (v.vehicleClass >= 1 && v.vehicleClass <= Classes()) e.classes[row][lane][static_cast<std::size_t>(v.vehicleClass)] += 1;
        if (s > 0) e.speeds[row][lane][static_cast<std::size_t>(s)] += 1;
      }
      if (s > 0 && v.vehicleClass >= 1 && v.vehicleClass <= Classes()) {
        e.matrix[{static_cast<int>(row), v.lane, s, v.vehicleClass}] += 1;
      }
      // dataEnd ends up as the minute after the latest vehicle's minute.
      e.dataEnd = std::max(e.dataEnd, t.FloorToMinutes(1) + QVDateTime(QVDateTime::kMinute));
    }
    return e;
  }

  static RangeSelection TheRange(std::vector<SelectionEntry> entries) {
    // The range covers three whole days from midnight, in 15-minute intervals.
    RangeSelection r = Range(RangeStart(), At(3 + kDays, 0, 0), kInterval, std::move(entries));
    r.columnMeanSpeed = true;
    return r;
  }

  // Rows of a table's section as a CSV writer walks them: its pages in order, each row's
  // "Count" texts (and the row's time text first).
  static std::vector<std::vector<std::string>> SectionRows(ReportData& t, int section) {
    // A cell in column 0 starts a new row headed by its time text. The first cell of a section
    // must therefore be column 0, or rows.back() runs on an empty vector.
    std::vector<std::vector<std::string>> rows;
    ReportDataSet& pages = t.PageDataSet();
    ReportDataSet& cells = t.CellDataSet();
    for (pages.First(); !pages.Eof(); pages.Next()) {
      if (t.CurrentSection() != section) continue;
      for (cells.First(); !cells.Eof(); cells.Next()) {
        if (t.CurrentColumn() == 0) rows.push_back({*cells.GetValue("Time")});
        rows.back().push_back(*cells.GetValue("Count"));
      }
    }
    return rows;
  }

  static DeviceData* study_;
  static std::vector<Found>* vehicles_;
};

DeviceData* GeneratedStudyReports::study_ = nullptr;
std::vector<Found>* GeneratedStudyReports::vehicles_ = nullptr;

std::string CountOrDash(bool noData, long n) { return noData ? "-" : std::to_string(n); }

TEST_F(GeneratedStudyReports, ExportTablesHoldTheVehiclesOfEveryInterval) {
  const Expected e = Sums();
  ASSERT_GT(vehicles_->size(), 15000u);
  // Bits 0xF pick lanes 1 to 4, and kLaneTotal adds the total section.
  const std::uint32_t all = 0xFu | kLaneTotal;
  ReportProvider p;
  p.options = {true, kInterval, false};
  const RangeSelection range = TheRange({{kKindVolume, all}, {kKindClass, all}, {kKindSpeed, all}});
  p.BuildReportData(*study_, range, FrozenContext());

  // Rows run to the one in which the data ends; rows wholly before the study or after its last
  // vehicle have no data.
  const std::size_t rowCount =
      static_cast<std::size_t>((e.dataEnd.value() - RangeStart().value()) / (kInterval * QVDateTime::kMinute)) + 1;
  // A row has no data when it ends by the study start or starts at or after dataEnd. For a 09:30
  // start, the 09:15 row ends at 09:30 and shows "-".
  auto noData = [&](std::size_t row) {
    QVDateTime start = RangeStart();
    start.AddMinutes(static_cast<std::int64_t>(row) * kInterval);
    QVDateTime end = start;
    end.AddMinutes(kInterval);
    return end <= e.dataStart || start >= e.dataEnd;
  };
  const bool metric = study_->settings.metric != 0;

  const auto volume = SectionRows(p.volume, 0);
  ASSERT_EQ(volume.size(), rowCount);
  for (std::size_t r = 0; r < rowCount; ++r) {
    QVDateTime start = RangeStart();
    start.AddMinutes(static_cast<std::int64_t>(r) * kInterval);
    ASSERT_EQ(volume[r][0], IntervalText(ReportDate(start, metric) + " " + ReportTime(start), start, kInterval));
    for (std::size_t lane = 1; lane <= 5; ++lane) {
      ASSERT_EQ(volume[r][lane], CountOrDash(noData(r), e.volume[r][lane])) << volume[r][0] << " lane " << lane;
    }
  }

  for (int section = 0; section < 5; ++section) {
    // Sections 0 to 3 are lanes 1 to 4 and section 4 is the total, so adding one maps each section
    // onto Expected's lane index, with 5 for all lanes.
    const std::size_t lane = static_cast<std::size_t>(section + 1);
    const auto classes = SectionRows(p.classes, section);
    const auto speeds = SectionRows(p.speeds, section);
    ASSERT_EQ(classes.size(), rowCount);
    ASSERT_EQ(speeds.size(), rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
      long classTotal = 0, speedTotal = 0;
      for (std::size_t c = 1; c <= static_cast<std::size_t>(Classes()); ++c) {
        ASSERT_EQ(classes[r][c], CountOrDash(noData(r), e.classes[r][lane][c])) << classes[r][0] << " class " << c;
        classTotal += e.classes[r][lane][c];
      }
      // The column after the last class is the row's class total. The speed table likewise has its
      // total after bin 15.
      ASSERT_EQ(classes[r][static_cast<std::size_t>(Classes()) + 1], CountOrDash(noData(r), classTotal));
      for (std::size_t s = 1; s <= kSpeedBins; ++s) {
        ASSERT_EQ(speeds[r][s], CountOrDash(noData(r), e.speeds[r][lane][s])) << speeds[r][0] << " bin " << s;
        speedTotal += e.speeds[r][lane][s];
      }
      ASSERT_EQ(speeds[r][kSpeedBins + 1], CountOrDash(noData(r), speedTotal));
    }
  }

  // Axle volume, and the gap table against the gap totals of the processing run.
  ReportProvider axles;
  axles.options = {true, kInterval, true};
  axles.BuildReportData(*study_, TheRange({{kKindAxleVolume, all}, {kKindGap, all}}), FrozenContext());
  const auto axleRows = SectionRows(axles.volume, 0);
  ASSERT_EQ(axleRows.size(), rowCount);
  for (std::size_t r = 0; r < rowCount; ++r) {
    for (std::size_t lane = 1; lane <= 5; ++lane) {
      ASSERT_EQ(axleRows[r][lane], CountOrDash(noData(r), e.axles[r][lane])) << axleRows[r][0];
    }
  }
  for (int section = 0; section < 5; ++section) {
    long sum = 0, expected = 0;
    for (const auto& row : SectionRows(axles.gaps, section)) {
      // Gap bins 1 to 9 are summed over all rows, with "-" counted as 0. The result must match the
      // gap totals stored by the processing run.
      for (std::size_t g = 1; g <= 9; ++g) sum += row[g] == "-" ? 0 : std::stol(row[g]);
    }
    for (int g = 1; g <= 9; ++g) {
      expected += section == 4 ? study_->totals[totals_slot::Gap(g)]
                               : study_->totals[totals_slot::LaneGap(section + 1, g)];
    }
    EXPECT_EQ(sum, expected) << "section " << section;
    EXPECT_GT(sum, 0);
  }
}

// The busiest hour of each half-day, found by trying every window whose last minute has data.
struct Peak {
  long volume = 0;
  // -1 until some window with vehicles is found.
  int start = -1;  // minute of the range
};

TEST_F(GeneratedStudyReports, PeakHoursAreTheBusiestWindows) {
  const Expected e = Sums();
  ReportProvider p;
  p.options = {false, kInterval, false};
  p.BuildReportData(*study_, TheRange({{kKindVolume, 0xFu | kLaneTotal}}), FrozenContext());
  ReportData& t = p.volume;
  ASSERT_EQ(t.Pages().size(), static_cast<std::size_t>(kDays));
  const long dataStart = static_cast<long>((e.dataStart.value() - RangeStart().value()) / QVDateTime::kMinute);
  const long dataEnd = static_cast<long>((e.dataEnd.value() - RangeStart().value()) / QVDateTime::kMinute);
  int page = 0;
  for (t.PageDataSet().First(); !t.PageDataSet().Eof(); t.PageDataSet().Next(), ++page) {
    std::map<std::string, std::vector<std::string>> stats;
    ReportDataSet& cells = t.CellDataSet();
    for (cells.First(); !cells.Eof(); cells.Next()) {
      // Only the stats rows are gathered, keyed by their time text. Each key lists one count per
      // section, so column 4 is the total.
      if (*cells.GetValue("StatsRow") == "1") stats[*cells.GetValue("Time")].push_back(*cells.GetValue("Count"));
    }
    for (std::size_t lane = 1; lane <= 5; ++lane) {
      Peak am, pm;
      for (int s = page * 1440; s <= page * 1440 + 23 * 60; ++s) {
        const int last = s + 59;
        // Windows whose last minute lies before the first bin or at or after dataEnd are not
        // tried.
        if (last < dataStart || last >= dataEnd) continue;
        long sum = 0;
        for (int m = s; m <= last; ++m) sum += e.perMinute[static_cast<std::size_t>(m)][lane];
        const int tod = s % 1440;
        Peak& half = tod <= 11 * 60 ? am : pm;
        // Morning windows start by 11:00 and afternoon ones from 12:00; starts from 11:01 to 11:59
        // count for neither half. The strict > keeps the earliest of equal windows.
        if ((tod <= 11 * 60 || tod >= 12 * 60) && sum > half.volume) half = {sum, s};
      }
      auto text = [&](const Peak& k) {
        if (k.volume < 1) return std::string("N/A");
        QVDateTime at = RangeStart();
        at.AddMinutes(k.start);
        return ReportTime(at) + " - " + ReportTime(IntervalLastMinute(at, 60));
      };
      const std::size_t column = lane - 1;
      EXPECT_EQ(stats["AM Peak Volume"][column], std::to_string(am.volume)) << "page " << page << " lane " << lane;
      EXPECT_EQ(stats["AM Peak Time"][column], text(am)) << "page " << page << " lane " << lane;
      EXPECT_EQ(stats["PM Peak Volume"][column], std::to_string(pm.volume)) << "page " << page << " lane " << lane;
      EXPECT_EQ(stats["PM Peak Time"][column], text(pm)) << "page " << page << " lane " << lane;
    }
  }
  EXPECT_EQ(page, kDays);
}

TEST_F(GeneratedStudyReports, CustomTableHoldsTheVehiclesOfEveryInterval) {
  const Expected e = Sums();
  ReportProvider p;
  RangeSelection range = TheRange({{kKindAllInOne, 0}});
  // Day 3 is a Monday, so the table's row r lines up with Expected's row r and there is no padding
  // ahead of it.
  range.weekStart = 2;  // Monday: the table starts with the range
  p.BuildCustomData(*study_, range, /*matrix=*/true, /*plainOnly=*/true, FrozenContext());
  const AllReportData& t = p.custom;
  ASSERT_EQ(t.laneCount(), kLanes);
  ASSERT_EQ(t.classCount(), Classes());
  const int classes = Classes();
  ASSERT_EQ(t.Intervals().front().start, RangeStart());
  for (std::size_t r = 0; r < static_cast<std::size_t>(kRows); ++r) {
    for (int section = 0; section <= kLanes; ++section) {
      const std::size_t lane = static_cast<std::size_t>(section + 1);
      // Every row is compared, including rows without data, where both sides are 0.
      ASSERT_EQ(t.Count(r, section, 0), static_cast<std::uint32_t>(e.volume[r][lane])) << r;
      ASSERT_EQ(t.Count(r, section, 1), static_cast<std::uint32_t>(e.axles[r][lane])) << r;
      for (int c = 1; c <= classes; ++c) {
        ASSERT_EQ(t.Count(r, section, t.ColumnPosition(kCustomClass, c - 1)),
                  static_cast<std::uint32_t>(e.classes[r][lane][static_cast<std::size_t>(c)])) << r;
      }
      for (int s = 1; s <= kSpeedBins; ++s) {
        ASSERT_EQ(t.Count(r, section, t.ColumnPosition(kCustomSpeed, s - 1)),
                  static_cast<std::uint32_t>(e.speeds[r][lane][static_cast<std::size_t>(s)])) << r;
      }
    }
    for (int lane = 1; lane <= kLanes; ++lane) {
      const auto m = t.Matrix(r, lane);
      ASSERT_EQ(m.size(), static_cast<std::size_t>(kSpeedBins * classes));
      for (int s = 1; s <= kSpeedBins; ++s) {
        for (int c = 1; c <= classes; ++c) {
          const auto it = e.matrix.find({static_cast<int>(r), lane, s, c});
          // The matrix cell is (speed bin - 1) × class count + (class - 1), the same layout
          // Expected.matrix is keyed by.
          ASSERT_EQ(m[static_cast<std::size_t>((s - 1) * classes + (c - 1))],
                    static_cast<std::uint32_t>(it == e.matrix.end() ? 0 : it->second));
        }
      }
    }
  }
  // Exported records: from the one holding the study start to the one in which the data ended.
  const auto first = t.FirstPlainInterval(), last = t.LastPlainInterval();
  ASSERT_TRUE(first && last);
  // The 09:30 study start already lies on a 15-minute edge. The last exported record is the one
  // holding the last data minute.
  EXPECT_EQ(t.Intervals()[*first].start, e.dataStart.FloorToMinutes(kInterval));
  EXPECT_EQ(t.Intervals()[*last].start, (e.dataEnd - QVDateTime(QVDateTime::kMinute)).FloorToMinutes(kInterval));

  // The days' one-hour peaks of all lanes, every window of the day tried.
  for (std::size_t d = 0; d < static_cast<std::size_t>(kDays); ++d) {
    long am = 0, pm = 0;
    // Here every window of the day is tried over all lanes (index 5), with no check against the
    // data's edges. The morning and afternoon split is the same as in the peak test above.
    for (int s = 0; s <= 23 * 60; ++s) {
      long sum = 0;
      for (int m = s; m < s + 60; ++m) sum += e.perMinute[d * 1440 + static_cast<std::size_t>(m)][5];
      if (s <= 11 * 60) am = std::max(am, sum);
      if (s >= 12 * 60) pm = std::max(pm, sum);
    }
    EXPECT_EQ(t.Days()[d].stats[kLanes].amPeakVolume, am) << "day " << d;
    EXPECT_EQ(t.Days()[d].stats[kLanes].pmPeakVolume, pm) << "day " << d;
  }
}

}  // namespace
}  // namespace owb::test
