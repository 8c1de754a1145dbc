#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "processing/hit_filters.h"
#include "processing/process_study.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::Traffic;

constexpr double kRate = 32768.0;

HoseHitList HoseHits(const std::vector<std::uint64_t>& ticks, std::uint8_t mask = 1) {
  HoseHitList list;
  for (std::uint64_t t : ticks) {
    TIMESTAMP_HOSE_DATA2& h = list.emplace_back();
    h.time.SetFromTicks(t, kRate);
    h.laneMask = mask;
  }
  return list;
}

std::vector<std::uint64_t> TicksOf(const HoseHitList& list) {
  std::vector<std::uint64_t> out;
  for (const auto& h : list) out.push_back(h.time.ticks);
  return out;
}

// A dwell of 1/16 s is 2048 ticks exactly.
constexpr double kDwell = 0.0625;

TEST(FilterDwell, DropsAHitExactlyOneDwellAfterTheLastKeptHit) {
  struct Case {
    std::uint64_t step;
    std::size_t kept;
  };
  for (const Case c : {Case{2048, 1}, Case{2049, 2}, Case{1, 1}}) {
    COUNTER_DATA totals;
    HoseHitList filtered;
    FilterDwell(HoseHits({1000, 1000 + c.step}), kDwell, true, filtered, totals);
    EXPECT_EQ(filtered.size(), c.kept) << c.step;
    EXPECT_EQ(totals[totals_slot::kEchoesRemoved], static_cast<std::int32_t>(2 - c.kept)) << c.step;
  }
}

TEST(FilterDwell, MeasuresFromTheLastKeptHitNotTheLastHit) {
  COUNTER_DATA totals;
  HoseHitList filtered;
  // 1500 and 2500 ring after 1000; 3100 lies more than a dwell after 1000.
  FilterDwell(HoseHits({1000, 1500, 2500, 3100, 3200}), kDwell, true, filtered, totals);
  EXPECT_EQ(TicksOf(filtered), (std::vector<std::uint64_t>{1000, 3100}));
  EXPECT_EQ(totals[totals_slot::kEchoesRemoved], 3);
}

TEST(FilterDwell, KeepsEverythingWhenDwellsAreNotRemoved) {
  COUNTER_DATA totals;
  HoseHitList filtered;
  FilterDwell(HoseHits({1000, 1001, 1002}), kDwell, false, filtered, totals);
  EXPECT_EQ(filtered.size(), 3u);
  EXPECT_EQ(totals[totals_slot::kEchoesRemoved], 0);
}

TEST(RemoveEchoes, TheSecondHitStaysHowEverCloseItIs) {
  COUNTER_DATA totals;
  // 1001 follows the first hit within the dwell and stays; 1002 and 3049 follow the second
  // within the dwell and go; 3050 lies more than a dwell after 1001.
  HoseHitList hits = HoseHits({1000, 1001, 1002, 3049, 3050, 3051});
  RemoveEchoes(hits, kDwell, totals);
  EXPECT_EQ(TicksOf(hits), (std::vector<std::uint64_t>{1000, 1001, 3050}));
  EXPECT_EQ(totals[totals_slot::kEchoesRemoved], 3);
}

TEST(RunLayout, DwellOfAHoseFollowsTheMedianSplit) {
  ProcessingSettings settings;
  settings.dwellA = 0.05;
  settings.dwellB = 0.2;
  LAYOUT_DATA layout = test::TwoLanesWithMedian(200);
  RunLayout run = ReadRunLayout(layout, settings);
  EXPECT_EQ(run.dwellOfHose[0], 0.05);
  EXPECT_EQ(run.dwellOfHose[1], 0.05);
  EXPECT_EQ(run.dwellOfHose[2], 0.2);  // hose 3 crosses lane 2, beyond the median
  EXPECT_EQ(run.dwellOfHose[3], 0.2);
  // Re-plugged hoses: channel C now carries hose 1, which crosses lane 1.
  layout.channelMap = {3, 2, 1, 4};
  run = ReadRunLayout(layout, settings);
  EXPECT_EQ(run.dwellOfHose[0], 0.2);
  EXPECT_EQ(run.dwellOfHose[2], 0.05);
  layout.medianLanes = 0;
  run = ReadRunLayout(layout, settings);
  for (double d : run.dwellOfHose) EXPECT_EQ(d, 0.05);
}

TEST(RunLayout, LaneMasksFollowTheChannelMap) {
  LAYOUT_DATA layout = test::TwoLanesWithMedian(200);
  RunLayout run = ReadRunLayout(layout, ProcessingSettings());
  EXPECT_EQ(run.laneMaskOfChannel[0], 1);
  EXPECT_EQ(run.laneMaskOfChannel[1], 1);
  EXPECT_EQ(run.laneMaskOfChannel[2], 2);
  EXPECT_EQ(run.laneMaskOfChannel[3], 2);
  EXPECT_EQ(run.lane(1).channelA, 2);
  EXPECT_EQ(run.lane(1).channelB, 1);
  layout.channelMap = {4, 3, 2, 1};
  run = ReadRunLayout(layout, ProcessingSettings());
  EXPECT_EQ(run.lane(1).channelA, 3);
  EXPECT_EQ(run.laneMaskOfChannel[3], 1);
  EXPECT_EQ(run.laneMaskOfChannel[0], 2);
}

// Both directions of a two-lane road: the slow hoses beyond the median ring longer.
TEST(ProcessStudyDwell, HosesBeyondTheMedianUseTheSecondDwell) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::TwoLanesWithMedian(200));
  study.processing.dwellA = 0.05;
  study.processing.dwellB = 0.15;
  Traffic traffic;
  for (int channel = 0; channel < 4; ++channel) {
    traffic.Hit(channel, 10.0 + channel).Hit(channel, 10.1 + channel);
  }
  COUNTER_DATA totals;
  test::RunSegment(study, traffic.Stream(), totals);
  EXPECT_EQ(study.derived.filteredHits[0].size(), 2u);
  EXPECT_EQ(study.derived.filteredHits[1].size(), 2u);
  EXPECT_EQ(study.derived.filteredHits[2].size(), 1u);
  EXPECT_EQ(study.derived.filteredHits[3].size(), 1u);
  EXPECT_EQ(totals[totals_slot::kEchoesRemoved], 2);
}

// The one-pass split and dwell filter gives the lists and counts of the two steps one after the
// other, also when it keeps only the filtered lists: hits of four channels, a few within each hose's dwell (the hoses of a layout with a
// dwell split lane have dwells of their own), hits beyond the laid hoses, dwells removed or not.
TEST(SplitAndFilterHits, GivesWhatSplittingThenFilteringGives) {
  std::mt19937 random(5);
  HitList decoded;
  std::uint64_t ticks = 1000;
  for (int i = 0; i < 4000; ++i) {
    ticks += random() % 4000;  // echoes within 2048 ticks now and then
    TIMESTAMP_DATA& hit = decoded.emplace_back();
    hit.time.SetFromTicks(ticks, kRate);
    hit.channel = static_cast<std::uint8_t>(random() % 5);  // channel 4 lies beyond every layout
    hit.attribute1 = static_cast<std::uint8_t>(random());
    hit.attribute3 = static_cast<std::uint8_t>(random());
  }
  ProcessingSettings processing;
  processing.dwellA = 0.0625;
  processing.dwellB = 0.03;
  for (const LAYOUT_DATA& layout : {test::OneLanePair(200), test::TwoLanesWithMedian(200)}) {
    const RunLayout run = ReadRunLayout(layout, processing);
    for (const bool removeDwells : {true, false}) {
      std::array<HoseHitList, 4> hose;
      std::array<HoseHitList, 4> filtered;
      COUNTER_DATA totals;
      SplitHitsByHose(run, decoded, hose, totals);
      for (std::size_t h = 0; h < 4; ++h) {
        FilterDwell(hose[h], run.dwellOfHose[h], removeDwells, filtered[h], totals);
      }
      std::array<HoseHitList, 4> oneHose;
      std::array<HoseHitList, 4> oneFiltered;
      COUNTER_DATA oneTotals;
      SplitAndFilterHits(run, decoded, removeDwells, oneHose, oneFiltered, oneTotals);
      for (std::size_t h = 0; h < 4; ++h) {
        EXPECT_EQ(TicksOf(oneHose[h]), TicksOf(hose[h]));
        EXPECT_EQ(TicksOf(oneFiltered[h]), TicksOf(filtered[h]));
        for (std::size_t i = 0; i < oneFiltered[h].size(); ++i) {
          ASSERT_EQ(oneFiltered[h][i].laneMask, filtered[h][i].laneMask);
          ASSERT_EQ(oneFiltered[h][i].attribute1, filtered[h][i].attribute1);
          ASSERT_EQ(oneFiltered[h][i].attribute3, filtered[h][i].attribute3);
        }
      }
      EXPECT_EQ(oneTotals.slots, totals.slots);
      // Without the split lists: the same filtered hits and counts.
      std::array<HoseHitList, 4> onlyFiltered;
      COUNTER_DATA onlyTotals;
      SplitAndFilterHits(run, decoded, removeDwells, onlyFiltered, onlyTotals);
      for (std::size_t h = 0; h < 4; ++h) {
        EXPECT_EQ(TicksOf(onlyFiltered[h]), TicksOf(filtered[h]));
      }
      EXPECT_EQ(onlyTotals.slots, totals.slots);
      if (removeDwells) {
        EXPECT_GT(totals[totals_slot::kEchoesRemoved], 0);
      }
    }
  }
}

TEST(SplitHitsByHose, DropsChannelsBeyondTheLaidHosesUncounted) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLanePair(200));
  Traffic traffic;
  traffic.Hit(0, 1.0).Hit(2, 1.5).Hit(1, 2.0).Hit(3, 2.5).Hit(2, 3.0).Hit(0, 4.0);
  COUNTER_DATA totals;
  test::RunSegment(study, traffic.Stream(), totals);
  EXPECT_EQ(study.derived.decodedHits.size(), 6u);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(0)], 2);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(1)], 1);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(2)], 0);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(3)], 0);
  EXPECT_EQ(study.derived.hoseHits[2].size(), 0u);
  EXPECT_EQ(study.derived.studyHits.size(), 3u);
}

}  // namespace
}  // namespace owb
