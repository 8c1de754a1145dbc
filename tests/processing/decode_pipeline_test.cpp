// The study-level run classifies and bins each day on other threads while the next day is
// decoded and paired, and decodes each day's hits once, on the day scan's walk over the memory.
// Both must give what the plain run gives: every day processed and binned in turn by
// ProcessStudy, decoding its segment from the bytes. Compared on generated studies, bin by bin
// and slot by slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "processing/decode_study.h"
#include "processing/hit_stream_format.h"
#include "processing/process_study.h"
#include "schemes/scheme_file.h"
#include "settings/bin_defaults.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb {
namespace {

// A generated study set up as the program sets up a study it opens.
void Generate(DeviceData& study, trafficgen::Scenario scenario, bool classify) {
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);
  ClassificationScheme fhwa;
  ASSERT_EQ(LoadScheme(fhwa, OWB_DELIVERED_SCHEME_DIR "FHWA.owz"), 0);
  trafficgen::FillStudy(study, scenario, layout, traffic, classify ? &fhwa : nullptr);
  SetDefaultSpeedBins(study.speedBins);
  SetDefaultGapBins(study.gapBins);
}

// What one decoding leaves: every day's vehicles as the callbacks saw them (once processed, once
// binned), and the study's bins, totals and lists.
struct Outcome {
  using Day = std::vector<std::pair<double, int>>;  // (first A hit, class) per vehicle
  std::vector<Day> days;
  std::vector<Day> binnedDays;
  int result = 0;
};

Outcome::Day DayOf(const VehicleList& vehicles) {
  Outcome::Day day;
  for (const VEHICLE_DATA& v : vehicles) day.emplace_back(v.firstHitA.seconds, v.vehicleClass);
  return day;
}

Outcome Decode(DeviceData& study, DayThreads threads) {
  Outcome out;
  DefaultAnswerPrompt prompt;
  out.result = DecodeStudy(
      study, false, prompt, nullptr,
      [&](const DeviceData& s) { out.days.push_back(DayOf(s.derived.vehicles)); }, threads,
      MergedHits::kWhenBinned,
      [&](const VehicleList& vehicles) { out.binnedDays.push_back(DayOf(vehicles)); });
  return out;
}

void ExpectSameBins(const BinList& a, const BinList& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].binStart, b[i].binStart) << "bin " << i;
    ASSERT_EQ(a[i].emptyAfter, b[i].emptyAfter) << "bin " << i;
    for (int slot = 3; slot < bin_slot::kCount; ++slot) {
      ASSERT_EQ(a[i][slot], b[i][slot]) << "bin " << i << " slot " << slot;
    }
    for (int n = 1; n <= BinList::kLanes; ++n) ASSERT_EQ(a.Matrix(i, n), b.Matrix(i, n)) << "bin " << i;
  }
}

void ExpectSameTotals(const COUNTER_DATA& a, const COUNTER_DATA& b, int except = -1) {
  for (int slot = 0; slot < COUNTER_DATA::kSlotCount; ++slot) {
    if (slot != except) {
      EXPECT_EQ(a[slot], b[slot]) << "slot " << slot;
    }
  }
}

// Days spread over threads give, day by day and bin by bin, what every day processed whole on one
// thread gives.
void ExpectOverlappedAsOneThread(const trafficgen::Scenario& scenario, bool classify) {
  DeviceData beside;
  DeviceData inlined;
  Generate(beside, scenario, classify);
  Generate(inlined, scenario, classify);
  const Outcome b = Decode(beside, DayThreads::kOverlapped);
  const Outcome i = Decode(inlined, DayThreads::kOne);
  // The lists the last day left.
  EXPECT_EQ(beside.derived.hoseHits[0].size(), inlined.derived.hoseHits[0].size());
  EXPECT_EQ(beside.derived.laneClusters[0].size(), inlined.derived.laneClusters[0].size());
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(i.result, 0);
  ASSERT_GE(b.days.size(), 3u);
  EXPECT_EQ(b.days, i.days);
  // Each day's vehicles reach the binned-day callback too, in day order, on either run.
  EXPECT_EQ(b.binnedDays, b.days);
  EXPECT_EQ(i.binnedDays, i.days);
  ExpectSameBins(beside.derived.binnedData, inlined.derived.binnedData);
  ExpectSameTotals(beside.totals, inlined.totals);
  EXPECT_EQ(beside.firstDataTime, inlined.firstDataTime);
  EXPECT_EQ(beside.derived.chunks, inlined.derived.chunks);
  // The study keeps the last day's lists.
  EXPECT_EQ(beside.derived.vehicles.size(), inlined.derived.vehicles.size());
  EXPECT_EQ(beside.derived.vehicles.size(), b.days.back().size());
  EXPECT_EQ(beside.derived.studyHits.size(), inlined.derived.studyHits.size());
  EXPECT_EQ(beside.derived.decodedHits.size(), inlined.derived.decodedHits.size());
}

trafficgen::Scenario FourLanes() {
  trafficgen::Scenario s;
  s.layout = "median-dual";
  s.lanes = 4;
  s.days = 3;
  s.dailyVolume = {3000.0};
  s.closeFollowing = 0.06;
  s.seed = 11;
  return s;
}

TEST(DecodePipeline, DaysOverlappingOnThreadsGiveWhatOneThreadGives) {
  ExpectOverlappedAsOneThread(FourLanes(), true);
}

TEST(DecodePipeline, HitsOnlyDaysOverlappingOnThreadsGiveWhatOneThreadGives) {
  trafficgen::Scenario countOnly = FourLanes();
  countOnly.layout = "median";
  countOnly.lanes = 2;
  ExpectOverlappedAsOneThread(countOnly, false);
  ExpectOverlappedAsOneThread(FourLanes(), false);  // axles paired, no scheme: no vehicles
}

// Some lanes' groups and measurements made ahead of the back (as the front makes them while the
// back is busy with the day before) give the vehicles, bins and totals of the day processed whole.
TEST(DecodePipeline, LanesMeasuredAheadGiveWhatTheBackGives) {
  DeviceData plain;
  DeviceData ahead;
  Generate(plain, FourLanes(), true);
  Generate(ahead, FourLanes(), true);
  // The study-level run sets both studies up and finds the days; the busiest is taken.
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(plain, false, prompt, nullptr, {}, DayThreads::kOne), 0);
  ASSERT_EQ(DecodeStudy(ahead, false, prompt, nullptr, {}, DayThreads::kOne), 0);
  ASSERT_FALSE(plain.derived.chunks.empty());
  const MEMORY_CHUNK_LLIST day = *std::max_element(
      plain.derived.chunks.begin(), plain.derived.chunks.end(),
      [](const MEMORY_CHUNK_LLIST& a, const MEMORY_CHUNK_LLIST& b) { return a.size < b.size; });

  // The day processed whole.
  plain.derived.Clear();
  plain.totals.Clear();
  ASSERT_EQ(ProcessStudy(plain, &plain.totals, false, true, day.start, day.startTicks, day.size,
                         plain.rawMemory.data() + day.offset),
            0);
  ASSERT_GT(plain.derived.vehicles.size(), 1000u);

  // The same day in parts: the front, lanes 1 and 3 measured ahead, the back with the rest.
  ahead.derived.Clear();
  ahead.totals.Clear();
  COUNTER_DATA totals;
  const std::span<const std::uint8_t> bytes(ahead.rawMemory.data() + day.offset,
                                            static_cast<std::size_t>(day.size));
  ASSERT_TRUE(ProcessSegmentFront(ahead, ahead.derived, totals, false, day.startTicks, bytes, false));
  ASSERT_TRUE(MeasureSegmentLane(ahead, ahead.derived, 1));
  ASSERT_TRUE(MeasureSegmentLane(ahead, ahead.derived, 3));
  ASSERT_TRUE(ProcessSegmentBack(ahead, totals, false, true, false, 0b0101u));
  ASSERT_TRUE(BinSegment(ahead, totals, ahead.derived.vehicles, ahead.derived.studyHits,
                         ahead.derived.binnedData));

  EXPECT_EQ(DayOf(ahead.derived.vehicles), DayOf(plain.derived.vehicles));
  ASSERT_EQ(ahead.derived.vehicles.size(), plain.derived.vehicles.size());
  for (std::size_t v = 0; v < plain.derived.vehicles.size(); ++v) {
    const auto a = ahead.derived.vehicles.Spacings(ahead.derived.vehicles[v]);
    const auto p = plain.derived.vehicles.Spacings(plain.derived.vehicles[v]);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), p.begin(), p.end())) << "vehicle " << v;
  }
  ExpectSameBins(ahead.derived.binnedData, plain.derived.binnedData);
  ExpectSameTotals(totals, plain.totals);
}

// The plain run: every day segment the study-level run found, processed by ProcessStudy from its
// bytes, in order.
void ProcessEveryDayAlone(DeviceData& study, const std::vector<MEMORY_CHUNK_LLIST>& days,
                          bool countOnly) {
  for (const MEMORY_CHUNK_LLIST& day : days) {
    ProcessStudy(study, &study.totals, countOnly, true, day.start, day.startTicks, day.size,
                 study.rawMemory.data() + day.offset);
  }
}

// The hits the day scan decodes on its way are the hits the decoder finds in each day's bytes:
// also in the eight-byte format after a damaged record, where the two walks part.
void ExpectScanDecodesAsTheDecoder(trafficgen::Scenario scenario, bool damageAnEightByteRecord) {
  DeviceData scanned;
  Generate(scanned, scenario, true);
  if (damageAnEightByteRecord) {
    // A hit record in the middle of the memory gets a count beyond 4380 days: the scan steps
    // one byte on, the decoder over the record.
    const std::vector<std::uint8_t>& m = scanned.rawMemory;
    std::size_t offset = 0;
    std::size_t damaged = 0;
    while (offset + 8 <= m.size()) {
      const HitRecord r = ReadEightByteRecord(m.data(), m.size(), offset);
      if (r.isHit && offset > m.size() / 2) {
        damaged = offset;
        break;
      }
      offset += r.length;
    }
    ASSERT_GT(damaged, 0u);
    scanned.rawMemory[damaged + 7] = 0xFF;
  }
  DecodeCounts counts;
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(scanned, false, prompt, &counts), 0);
  if (damageAnEightByteRecord) {
    EXPECT_GT(counts.corruptedBytes, 0);
  }

  DeviceData alone;
  Generate(alone, scenario, true);
  alone.rawMemory = scanned.rawMemory;
  ASSERT_EQ(DecodeStudy(alone, false, prompt), 0);  // sets the study up as the run does
  const std::vector<MEMORY_CHUNK_LLIST> days = alone.derived.chunks;
  alone.derived.binnedData.Clear();
  alone.totals.Clear();
  alone.derived.ClearClassTable();
  ProcessEveryDayAlone(alone, days, alone.activeLayout->IsCountOnly());

  ExpectSameBins(scanned.derived.binnedData, alone.derived.binnedData);
  // The study-level run sets the unused hits once every day is done.
  ExpectSameTotals(scanned.totals, alone.totals, totals_slot::kUnusedHits);
  EXPECT_EQ(scanned.derived.decodedHits.size(), alone.derived.decodedHits.size());
  for (std::size_t h = 0; h < scanned.derived.decodedHits.size(); ++h) {
    const TIMESTAMP_DATA& a = scanned.derived.decodedHits[h];
    const TIMESTAMP_DATA& b = alone.derived.decodedHits[h];
    ASSERT_EQ(a.time.ticks, b.time.ticks);
    ASSERT_EQ(a.streamOffset, b.streamOffset);
    ASSERT_EQ(a.channel, b.channel);
    ASSERT_EQ(a.attribute3, b.attribute3);
  }
  // The last day's hits split by hose: the study-level run splits no day's hits into lists of
  // their own but that day's, when it ends.
  EXPECT_FALSE(scanned.derived.hoseHits[0].empty());
  for (std::size_t hose = 0; hose < DerivedData::kHoses; ++hose) {
    const HoseHitList& a = scanned.derived.hoseHits[hose];
    const HoseHitList& b = alone.derived.hoseHits[hose];
    ASSERT_EQ(a.size(), b.size()) << "hose " << hose;
    for (std::size_t h = 0; h < a.size(); ++h) {
      ASSERT_EQ(a[h].time.ticks, b[h].time.ticks);
      ASSERT_EQ(a[h].laneMask, b[h].laneMask);
      ASSERT_EQ(a[h].attribute1, b[h].attribute1);
      ASSERT_EQ(a[h].attribute3, b[h].attribute3);
    }
  }
}

TEST(DecodePipeline, TheDayScanDecodesEachDayAsTheDecoderDoes) {
  for (const trafficgen::MemoryFormat format :
       {trafficgen::MemoryFormat::NibbleHigh, trafficgen::MemoryFormat::NibbleLow,
        trafficgen::MemoryFormat::EightByte}) {
    SCOPED_TRACE(static_cast<int>(format));
    trafficgen::Scenario s = FourLanes();
    s.format = format;
    if (format == trafficgen::MemoryFormat::EightByte) {
      s.layout = "dual-multi";  // the eight-byte format has channels A and B only
      s.lanes = 0;
    }
    s.corruptBytes = 40;
    ExpectScanDecodesAsTheDecoder(s, false);
  }
  trafficgen::Scenario carry = FourLanes();
  carry.layout = "dual";  // the carry format has channels A and B only
  carry.lanes = 0;
  carry.format = trafficgen::MemoryFormat::Carry;
  ExpectScanDecodesAsTheDecoder(carry, false);
  trafficgen::Scenario eightByte = FourLanes();
  eightByte.layout = "dual-multi";  // the eight-byte format has channels A and B only
  eightByte.lanes = 0;
  eightByte.format = trafficgen::MemoryFormat::EightByte;
  ExpectScanDecodesAsTheDecoder(eightByte, true);
}

}  // namespace
}  // namespace owb
