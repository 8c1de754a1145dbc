/*
 * Tests the lookup of speed and gap bins: which bin a value falls in, and the label, width and
 * midpoint of a bin. It also covers the default and TMG bin definitions. Lookups return 1-based
 * bin numbers with 0 for no bin, while label, width and midpoint take a 0-based index. A speed of
 * 5 mph is bin 1, and index 0 labels as 5-14. A shared-bounds flag decides whether a bin's max
 * belongs to it or to the next bin. Damaged counts and extreme bounds are checked to stay inside
 * the arrays and inside the int32 range.
 */
#include "processing/bin_lookup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "settings/bin_defaults.h"

namespace owb {
namespace {

// 15 bins, each named by its range and without shared bounds, as the DefaultBins test pins down.
SpeedBins DefaultSpeedBins() {
  SpeedBins bins;
  SetDefaultSpeedBins(bins);
  return bins;
}

GapBins DefaultGapBins() {
  GapBins bins;
  SetDefaultGapBins(bins);
  return bins;
}

// MarkSharedBounds sets sharedBoundsMph to 1 when the first max equals the second min (10-20,
// 20-30) and to 0 when they do not meet (10-19, 20-29).
SpeedBins TwoMphBins(float a0, float a1, float b0, float b1) {
  SpeedBins bins;
  bins.numBins = 2;
  bins.mph[0].min = a0;
  bins.mph[0].max = a1;
  bins.mph[1].min = b0;
  bins.mph[1].max = b1;
  MarkSharedBounds(bins);
  return bins;
}

TEST(SpeedBinIndex, DefaultBinsTakeTheWholeSpeed) {
  const SpeedBins bins = DefaultSpeedBins();
  struct Case {
    double speed;
    bool metric;
    int bin;
  };
  // Stored speeds are truncated before the lookup: 79.9 mph counts as 79.
  const Case cases[] = {
      {79.9, false, 14}, {99.9, false, 15}, {100.0, false, 0}, {4.0, false, 0},   {5.0, false, 1},
      {14.9, false, 1},  {15.0, false, 2},  {75.0, false, 14}, {80.0, false, 15}, {4.9, true, 0},
      {5.0, true, 1},    {19.9, true, 1},   {20.0, true, 2},   {159.9, true, 15}, {160.0, true, 0},
  };
  // The cast drops the fraction, so 79.9 lands in 75-79 (bin 14) and 99.9 in 80-99 (bin 15); 100,
  // 4 mph and 4.9 km/h lie outside every bin and give 0.
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedBinIndex(bins, c.metric, static_cast<std::int32_t>(c.speed)), c.bin)
        << c.speed << (c.metric ? " km/h" : " mph");
  }
}

TEST(SpeedBinIndex, SharedBoundsGiveTheTopToTheNextBin) {
  const SpeedBins shared = TwoMphBins(10, 20, 20, 30);
  EXPECT_EQ(shared.sharedBoundsMph, 1);
  // With shared bounds each max belongs to the next bin: 19 is in bin 1, 20 in bin 2, and the last
  // max, 30, in none.
  EXPECT_EQ(SpeedBinIndex(shared, false, 19), 1);
  EXPECT_EQ(SpeedBinIndex(shared, false, 20), 2);
  EXPECT_EQ(SpeedBinIndex(shared, false, 29), 2);
  EXPECT_EQ(SpeedBinIndex(shared, false, 30), 0);

  const SpeedBins apart = TwoMphBins(10, 19, 20, 29);
  EXPECT_EQ(apart.sharedBoundsMph, 0);
  // Without shared bounds both ends count, so 19 stays in bin 1 and 29 in bin 2.
  EXPECT_EQ(SpeedBinIndex(apart, false, 19), 1);
  EXPECT_EQ(SpeedBinIndex(apart, false, 20), 2);
  EXPECT_EQ(SpeedBinIndex(apart, false, 29), 2);
}

TEST(SpeedBinIndex, FirstMatchWinsAndBadCountsStayInsideTheRecord) {
  SpeedBins overlapping = TwoMphBins(10, 30, 20, 40);
  // 25 lies in both 10-30 and 20-40; the first bin listed wins, while 35 is only in the second.
  EXPECT_EQ(SpeedBinIndex(overlapping, false, 25), 1);
  EXPECT_EQ(SpeedBinIndex(overlapping, false, 35), 2);
  SpeedBins bins = DefaultSpeedBins();
  bins.numBins = 1000;  // never read past the 63 bins
  EXPECT_EQ(SpeedBinIndex(bins, false, 1000), 0);
  bins.numBins = -5;
  // A negative count is treated as no bins at all.
  EXPECT_EQ(SpeedBinIndex(bins, false, 10), 0);

  // Bounds from a damaged store far outside whole-number range are clamped, not cast blindly.
  SpeedBins wild = TwoMphBins(-1e30f, 1e30f, std::nanf(""), 5);
  wild.sharedBoundsMph = 1;
  // The huge bounds clamp to INT32_MIN and INT32_MAX, so bin 1 takes every int32; the NaN min of
  // the second bin reads as 0, as its label 0-5 shows.
  EXPECT_EQ(SpeedBinIndex(wild, false, INT32_MIN), 1);
  EXPECT_EQ(SpeedBinIndex(wild, false, 0), 1);
  // The full-range width saturates at INT32_MAX instead of overflowing.
  EXPECT_EQ(BinWidth(wild, false, 0), INT32_MAX);
  EXPECT_EQ(BinLabel(wild, false, 0, false), "-2147483648-2147483647");
  EXPECT_EQ(BinLabel(wild, false, 1, false), "0-5");
}

TEST(GapBinIndex, BothEndsInclusiveFirstMatchWins) {
  const GapBins bins = DefaultGapBins();
  const std::pair<float, int> cases[] = {
      {0.0f, 1},   {0.5f, 1},   {1.0f, 1},   {1.01f, 2},   {2.0f, 2},    {3.0f, 3},  {8.0f, 4},
      {127.9f, 8}, {128.0f, 8}, {128.5f, 9}, {1000.0f, 9}, {1000.5f, 0}, {-0.1f, 0},
  };
  // Both ends count, so 1.0 fits 0-1 and 1-2 and goes to bin 1, and 128.0 to bin 8 (64-128);
  // 1000.5 and negative gaps fit none.
  for (const auto& [gap, bin] : cases) EXPECT_EQ(GapBinIndex(bins, gap), bin) << gap;
}

TEST(BinLabel, RangeUnitNameAndOutsideTheBins) {
  SpeedBins bins = DefaultSpeedBins();
  EXPECT_EQ(BinLabel(bins, false, 0, true), "5-14 MPH");
  EXPECT_EQ(BinLabel(bins, false, 14, true), "80-99 MPH");
  EXPECT_EQ(BinLabel(bins, false, 1, false), "15-19");
  EXPECT_EQ(BinLabel(bins, true, 14, true), "150-159 KPH");
  // Index 15 is past the 15 defined bins and -1 before them; both give a label naming the index
  // rather than reading the array.
  EXPECT_EQ(BinLabel(bins, false, 15, true), "No bin #15");
  EXPECT_EQ(BinLabel(bins, false, -1, true), "No bin #-1");
  // With useRangeAsName cleared the bin's own name is shown, with no unit appended.
  bins.mph[2].useRangeAsName = 0;
  bins.mph[2].name = "Slow";
  EXPECT_EQ(BinLabel(bins, false, 2, true), "Slow");
  // Ranges are written truncated, as whole speeds.
  SetTmgSpeedBins(bins, 15);
  // The first TMG km/h bin runs 8.04672 to 32.18688, written truncated as 8-32.
  EXPECT_EQ(BinLabel(bins, true, 0, true), "8-32 KPH");

  GapBins gaps = DefaultGapBins();
  EXPECT_EQ(BinLabel(gaps, 0, true), "0-1 Secs");
  EXPECT_EQ(BinLabel(gaps, 8, true), "128-1000 Secs");
  EXPECT_EQ(BinLabel(gaps, 8, false), "128-1000");
  EXPECT_EQ(BinLabel(gaps, 9, true), "No bin #9");
}

TEST(BinWidthAndMidpoint, CountWholeSpeedsOfTheBin) {
  const SpeedBins bins = DefaultSpeedBins();
  // Width counts the whole speeds from min to max inclusive and the midpoint is min plus half of
  // it: 5-14 is 10 wide with midpoint 10, 80-99 is 20 wide with midpoint 90, 15-19 is 5 wide with
  // midpoint 17.5.
  EXPECT_EQ(BinWidth(bins, false, 0), 10);
  EXPECT_DOUBLE_EQ(BinMidpoint(bins, false, 0), 10.0);
  EXPECT_EQ(BinWidth(bins, false, 14), 20);
  EXPECT_DOUBLE_EQ(BinMidpoint(bins, false, 14), 90.0);
  EXPECT_EQ(BinWidth(bins, false, 1), 5);
  EXPECT_DOUBLE_EQ(BinMidpoint(bins, false, 1), 17.5);
  EXPECT_EQ(BinWidth(bins, true, 1), 10);
  // An index past the defined bins has width 0 and midpoint 0.
  EXPECT_EQ(BinWidth(bins, false, 15), 0);
  EXPECT_DOUBLE_EQ(BinMidpoint(bins, false, 15), 0.0);

  const SpeedBins shared = TwoMphBins(10, 20, 20, 30);
  // With shared bounds the max is not counted: 10-20 holds 10 to 19, width 10, midpoint 15.
  EXPECT_EQ(BinWidth(shared, false, 0), 10);
  EXPECT_DOUBLE_EQ(BinMidpoint(shared, false, 0), 15.0);
}

TEST(DefaultBins, SpeedAndGapDefinitions) {
  const SpeedBins bins = DefaultSpeedBins();
  EXPECT_EQ(bins.numBins, 15);
  EXPECT_EQ(bins.sharedBoundsMph, 0);
  EXPECT_EQ(bins.sharedBoundsKph, 0);
  std::string mph, kph;
  for (int i = 0; i < 15; ++i) {
    mph += BinLabel(bins, false, i, false) + " ";
    kph += BinLabel(bins, true, i, false) + " ";
    EXPECT_EQ(bins.mph[static_cast<std::size_t>(i)].useRangeAsName, 1);
  }
  EXPECT_EQ(mph,
            "5-14 15-19 20-24 25-29 30-34 35-39 40-44 45-49 50-54 55-59 60-64 65-69 70-74 "
            "75-79 80-99 ");
  EXPECT_EQ(kph,
            "5-19 20-29 30-39 40-49 50-59 60-69 70-79 80-89 90-99 100-109 110-119 "
            "120-129 130-139 140-149 150-159 ");
  // Slots past the 15 defaults stay equal to a default BinInfo.
  EXPECT_EQ(bins.mph[15], BinInfo());

  const GapBins gaps = DefaultGapBins();
  std::string text;
  for (int i = 0; i < gaps.numBins; ++i) text += BinLabel(gaps, i, false) + " ";
  EXPECT_EQ(text, "0-1 1-2 2-4 4-8 8-16 16-32 32-64 64-128 128-1000 ");
}

TEST(DefaultBins, TmgSpeedBinsOfFifteenToSeventeen) {
  // Kilometre bins are the mile bounds converted, not rounded: 5 mph is 8.04672 km/h and 99 mph
  // 159.325056 km/h; the labels show them truncated.
  struct Case {
    int n;
    const char* mph;
    const char* kph;
    float firstMaxKph;
  };
  const Case cases[] = {
      {15,
       "5-20 21-25 26-30 31-35 36-40 41-45 46-50 51-55 56-60 61-65 66-70 71-75 76-80 81-85 "
       "86-99 ",
       "8-32 33-40 41-48 49-56 57-64 65-72 74-80 82-88 90-96 98-104 106-112 114-120 122-128 "
       "130-136 138-159 ",
       32.18688f},
      {16,
       "5-15 16-20 21-25 26-30 31-35 36-40 41-45 46-50 51-55 56-60 61-65 66-70 71-75 76-80 "
       "81-85 86-99 ",
       "8-24 25-32 33-40 41-48 49-56 57-64 65-72 74-80 82-88 90-96 98-104 106-112 114-120 "
       "122-128 130-136 138-159 ",
       24.14016f},
      {17,
       "5-10 11-15 16-20 21-25 26-30 31-35 36-40 41-45 46-50 51-55 56-60 61-65 66-70 71-75 "
       "76-80 81-85 86-99 ",
       "8-16 17-24 25-32 33-40 41-48 49-56 57-64 65-72 74-80 82-88 90-96 98-104 106-112 "
       "114-120 122-128 130-136 138-159 ",
       16.09344f},
  };
  for (const Case& c : cases) {
    SpeedBins bins = DefaultSpeedBins();
    // Set first to show that SetTmgSpeedBins clears the shared-bounds flag.
    bins.sharedBoundsMph = 1;
    ASSERT_TRUE(SetTmgSpeedBins(bins, c.n));
    EXPECT_EQ(bins.numBins, c.n);
    EXPECT_EQ(bins.sharedBoundsMph, 0);
    std::string mph, kph;
    for (int i = 0; i < c.n; ++i) {
      mph += BinLabel(bins, false, i, false) + " ";
      kph += BinLabel(bins, true, i, false) + " ";
    }
    EXPECT_EQ(mph, c.mph) << c.n;
    EXPECT_EQ(kph, c.kph) << c.n;
    EXPECT_FLOAT_EQ(bins.kph[0].min, 8.04672f) << c.n;
    EXPECT_FLOAT_EQ(bins.kph[0].max, c.firstMaxKph) << c.n;
    // Every count ends at 99 mph, 159.325056 km/h; only the first bins differ, their maxima being
    // 20, 15 and 10 mph.
    EXPECT_FLOAT_EQ(bins.kph[static_cast<std::size_t>(c.n - 1)].max, 159.325056f) << c.n;
  }
  SpeedBins bins = DefaultSpeedBins();
  // A count of 14 is refused, and the refusal leaves the bins exactly as they were.
  EXPECT_FALSE(SetTmgSpeedBins(bins, 14));
  EXPECT_EQ(bins, DefaultSpeedBins());
}

}  // namespace
}  // namespace owb
