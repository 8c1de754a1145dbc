/*
 * Tests the quality meters: their default level tables, resetting a single meter by index, how
 * ShowMeter picks a level and builds its label from a percentage, and the data, classification and
 * channel quality figures computed from counter totals and a road layout. Each test builds its own
 * settings or totals, so no state passes between tests.
 */
#include "processing/quality_meter.h"

#include <gtest/gtest.h>

#include "processing/quality_figures.h"

namespace owb {
namespace {

// Each call fills fresh settings through SetDefaultMeters, so a test can change its copy without
// affecting the others.
MeterSettings Defaults() {
  MeterSettings settings;
  SetDefaultMeters(settings);
  return settings;
}

TEST(QualityMeter, DefaultLevels) {
  const MeterSettings s = Defaults();
  // The loop counter is an int bounded by kMeterCount, so it is cast to std::size_t to index
  // meters.
  for (int m = 0; m < kMeterCount; ++m) EXPECT_EQ(s.meters[static_cast<std::size_t>(m)].show, 1);
  const QualityMeter& data = s.meters[kDataQualityMeter];
  // Six ascending thresholds per meter. Level 0 starts at 0, so every non-negative value reaches
  // at least the lowest level unless that threshold is raised.
  EXPECT_EQ(data.percent, (std::array<std::int32_t, 6>{0, 90, 95, 97, 98, 99}));
  EXPECT_EQ(data.text, (std::array<std::string, 6>{"Extremely Bad", "Bad", "Poor", "Fair", "Good",
                                                   "Excellent"}));
  EXPECT_EQ(data.color,
            (std::array<MeterColor, 6>{255, 128, 65535, kColorButtonFace, 32768, 65280}));
  EXPECT_EQ(data.fontColor, (std::array<MeterColor, 6>{16777215, 16777215, 0, 0, 16777215, 0}));
  // The classification meter defaults to exactly the data meter's table, compared through
  // QualityMeter's equality.
  EXPECT_EQ(s.meters[kClassificationQualityMeter], data);
  const QualityMeter& channel = s.meters[kChannelQualityMeter];
  // The top two channel levels share 95, which the ShowMeter test relies on to show which level
  // wins a tie.
  EXPECT_EQ(channel.percent, (std::array<std::int32_t, 6>{0, 40, 60, 90, 95, 95}));
  EXPECT_EQ(channel.text, (std::array<std::string, 6>{"Extremely Bad", "Bad", "Fair", "Good",
                                                      "Excellent", "Excellent"}));
  EXPECT_EQ(channel.color,
            (std::array<MeterColor, 6>{255, 128, kColorButtonFace, 32768, 65280, 65280}));
  EXPECT_STREQ(MeterName(kClassificationQualityMeter), "Classification Quality");
}

TEST(QualityMeter, ResetOfOneMeterLeavesTheOthersAndIgnoresBadIndexes) {
  MeterSettings s = Defaults();
  // Both meter 0 and meter 1 are altered, so the reset can be seen to touch meter 1 alone.
  s.meters[0].percent[1] = 50;
  s.meters[1].percent[1] = 50;
  SetDefaultMeter(s, 1);
  // 90 is meter 1's default second threshold, brought back by the reset.
  EXPECT_EQ(s.meters[1].percent[1], 90);
  EXPECT_EQ(s.meters[0].percent[1], 50);
  const MeterSettings before = s;
  // The test expects indexes 3 and -1 to be rejected, leaving the settings equal to the copy taken
  // just before.
  SetDefaultMeter(s, 3);
  SetDefaultMeter(s, -1);
  EXPECT_EQ(s, before);
}

TEST(ShowMeter, HighestLevelReachedGivesTextAndColours) {
  const MeterSettings s = Defaults();
  COUNTER_DATA totals;
  // 900 used hits out of 1000 give 90.0%. That meets level 1's threshold of 90 but not level 2's
  // 95, so "Bad" is chosen.
  totals[totals_slot::kUsedHits] = 900;
  totals[totals_slot::kUnusedHits] = 100;
  const MeterDisplay data = ShowMeter(s.meters[kDataQualityMeter], DataQuality(totals));
  EXPECT_EQ(data.text, "Bad (90.0%)");
  EXPECT_EQ(data.level, 1);
  // Level 1's stored colours, 128 and 16777215, are compared through the named colour constants.
  EXPECT_EQ(data.color, kColorMaroon);
  EXPECT_EQ(data.fontColor, kColorWhite);
  EXPECT_TRUE(data.visible);

  EXPECT_EQ(ShowMeter(s.meters[0], 98.4).text, "Good (98.4%)");
  EXPECT_EQ(ShowMeter(s.meters[0], 100).text, "Excellent (100.0%)");
  // 89.99 is below 90, so the level stays at 0, yet the label rounds the value to one decimal.
  EXPECT_EQ(ShowMeter(s.meters[0], 89.99).text, "Extremely Bad (90.0%)");  // shown rounded
  EXPECT_EQ(ShowMeter(s.meters[0], 0).text, "Extremely Bad (0.0%)");
  // Two channel levels share 95: the higher one is found first.
  EXPECT_EQ(ShowMeter(s.meters[kChannelQualityMeter], 95.0).level, 5);

  // A copy with show off and the lowest threshold raised to 10 leaves a value that reaches no
  // level.
  QualityMeter meter = s.meters[0];
  meter.show = 0;
  meter.percent[0] = 10;
  const MeterDisplay below = ShowMeter(meter, 5.25);
  // 5.25 is below every threshold, so the level is -1 and no level text comes before the space and
  // the rounded 5.3%.
  EXPECT_FALSE(below.visible);
  EXPECT_EQ(below.level, -1);
  EXPECT_EQ(below.text, " (5.3%)");
}

TEST(QualityFigures, DataAndClassificationQuality) {
  COUNTER_DATA totals;
  LAYOUT_DATA layout;
  layout.laneCount = 1;
  // All-zero totals give 0 rather than a division by zero.
  EXPECT_EQ(DataQuality(totals), 0.0);
  EXPECT_EQ(ClassificationQuality(totals, layout), 0.0);

  // Lane 1 has 190 clusters plus 10 added, 20 of them unclassified. The expected 90 matches 20
  // unclassified out of 200.
  totals[totals_slot::LaneClusters(1)] = 190;
  totals[totals_slot::LaneClustersAdded(1)] = 10;
  totals[totals_slot::LaneUnclassified(1)] = 20;
  EXPECT_DOUBLE_EQ(ClassificationQuality(totals, layout), 90.0);

  // Lane 2 holds exactly half of lane 1's counts, 10 unclassified out of 100, so the combined
  // figure stays at 90.
  layout.laneCount = 2;
  totals[totals_slot::LaneClusters(2)] = 95;
  totals[totals_slot::LaneClustersAdded(2)] = 5;
  totals[totals_slot::LaneUnclassified(2)] = 10;
  EXPECT_DOUBLE_EQ(ClassificationQuality(totals, layout), 90.0);
  // With no clusters in either lane the figure is 0, even though added and unclassified counts
  // remain.
  totals[totals_slot::LaneClusters(1)] = 0;
  totals[totals_slot::LaneClusters(2)] = 0;
  EXPECT_EQ(ClassificationQuality(totals, layout), 0.0);
}

TEST(QualityFigures, ChannelQualityOfTwoAndOfWiderLayouts) {
  COUNTER_DATA totals;
  LAYOUT_DATA layout;
  layout.hoseCount = 2;
  EXPECT_EQ(ChannelQuality(totals, layout), 0.0);
  // With two hoses the expected figure is the smaller decoded count over the larger: 950 / 1000
  // gives 95.
  totals[totals_slot::HitsDecoded(0)] = 1000;
  totals[totals_slot::HitsDecoded(1)] = 950;
  EXPECT_DOUBLE_EQ(ChannelQuality(totals, layout), 95.0);
  totals[totals_slot::HitsDecoded(0)] = 3;
  totals[totals_slot::HitsDecoded(1)] = 7;
  EXPECT_DOUBLE_EQ(ChannelQuality(totals, layout), 300.0 / 7.0);  // not truncated

  // Four hoses, two lanes: lane 1 on hoses 1-2 (channels A, B), lane 2 on hoses 3-4 wired to
  // channels D and C. The worst lane counts, in whole percent.
  layout.hoseCount = 4;
  layout.laneCount = 2;
  layout.lanes[0].hoseA = 1;
  layout.lanes[0].hoseB = 2;
  layout.lanes[1].hoseA = 3;
  layout.lanes[1].hoseB = 4;
  layout.channelMap = {1, 2, 4, 3};
  // Lane 1 (channels A, B) rates 999 / 1000 = 99.9. Lane 2 (channels D, C) rates 300 / 400 = 75.
  // The worst lane, 75, is the result.
  totals[totals_slot::HitsDecoded(0)] = 1000;
  totals[totals_slot::HitsDecoded(1)] = 999;
  totals[totals_slot::HitsDecoded(2)] = 300;
  totals[totals_slot::HitsDecoded(3)] = 400;
  EXPECT_EQ(ChannelQuality(totals, layout), 75.0);
  // Both lanes now read 999 / 1000. The 99.9 is cut down to the whole 99, not rounded up to 100.
  totals[totals_slot::HitsDecoded(2)] = 1000;
  totals[totals_slot::HitsDecoded(3)] = 999;
  EXPECT_EQ(ChannelQuality(totals, layout), 99.0);
  // No hits on lane 2's hoses rate that lane 0, and 0 is the worst.
  totals[totals_slot::HitsDecoded(2)] = 0;
  totals[totals_slot::HitsDecoded(3)] = 0;
  EXPECT_EQ(ChannelQuality(totals, layout), 0.0);
  // Lanes without a hose pair are not rated.
  layout.lanes[1].hoseB = 0;
  // Lane 2 is skipped, leaving lane 1's 99.
  EXPECT_EQ(ChannelQuality(totals, layout), 99.0);
}

}  // namespace
}  // namespace owb
