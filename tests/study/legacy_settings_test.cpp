#include "study/legacy_settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace owb {
namespace {

LegacySettingsArea Area(std::int32_t flags, std::int32_t spacing, const char* first,
                        const char* second) {
  LegacySettingsArea area{};
  SetLegacyI32(area, legacy::kLayoutFlags, flags);
  SetLegacyI32(area, legacy::kSpacing, spacing);
  std::memcpy(&area[legacy::kLaneNames], first, std::strlen(first));
  std::memcpy(&area[legacy::kLaneNames + legacy::kLaneNameSize], second, std::strlen(second));
  return area;
}

struct Lane {
  const char* name;
  std::int32_t a, b, c, spacing;
};

struct Case {
  const char* what;
  std::int32_t flags;
  std::int32_t spacing;
  bool metric;
  const char* second;
  int enabledHoses, lanes, median;
  Lane lane1, lane2;
};

TEST(LegacySettings, LayoutFromTheLayoutFlags) {
  const Case cases[] = {
      {"short/long wins over one hose", 0x03, 50, true, "West", 2, 2, 0,
       {"East", 1, 0, 0, 0}, {"West", 2, 0, 1, 0}},
      {"one hose", 0x01, 50, true, "West", 1, 1, 0, {"East", 1, 0, 0, 0}, {"", 0, 0, 0, 0}},
      {"one hose, two named lanes", 0x11, 0, true, "West", 1, 1, 0, {"Total", 1, 0, 0, 0},
       {"", 0, 0, 0, 0}},
      {"one hose, two lanes of one name", 0x11, 0, true, "East", 1, 1, 0, {"East", 1, 0, 0, 0},
       {"", 0, 0, 0, 0}},
      {"one hose per lane", 0x20, 50, true, "West", 2, 2, 1, {"East", 1, 0, 0, 0},
       {"West", 2, 0, 0, 0}},
      {"pair, one lane, cm", 0x00, 150, true, "West", 2, 1, 0, {"East", 1, 2, 0, 150},
       {"", 0, 0, 0, 150}},
      {"pair, one lane, inches", 0x00, 36, false, "West", 2, 1, 0, {"East", 1, 2, 0, 91},
       {"", 0, 0, 0, 91}},
      {"pair, no spacing", 0x00, 0, true, "West", 2, 1, 0, {"East", 1, 2, 0, 0}, {"", 0, 0, 0, 0}},
      {"pair, two directions", 0x10, 150, true, "West", 2, 2, 0, {"West", 2, 1, 0, 150},
       {"East", 1, 2, 0, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LAYOUT_DATA l;
    l.lanes[3].name = "stale";
    BuildLayoutFromLegacy(Area(c.flags, c.spacing, "East", c.second), c.metric, l);
    EXPECT_EQ(l.hoseCount, 2);
    EXPECT_EQ(l.EnabledHoseCount(), c.enabledHoses);
    EXPECT_EQ(l.laneCount, c.lanes);
    EXPECT_EQ(l.EnabledLaneCount(), c.lanes);
    EXPECT_EQ(l.medianLanes, c.median);
    EXPECT_EQ(l.channelMap, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(l.lanes[3].name, "");  // built on the empty layout
    const Lane* expected[] = {&c.lane1, &c.lane2};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(l.lanes[i].name, expected[i]->name) << "lane " << i + 1;
      EXPECT_EQ(l.lanes[i].hoseA, expected[i]->a) << "lane " << i + 1;
      EXPECT_EQ(l.lanes[i].hoseB, expected[i]->b) << "lane " << i + 1;
      EXPECT_EQ(l.lanes[i].hoseC, expected[i]->c) << "lane " << i + 1;
      EXPECT_EQ(l.lanes[i].spacingCm, expected[i]->spacing) << "lane " << i + 1;
    }
    for (int h = 0; h < c.enabledHoses; ++h) {
      EXPECT_GE(l.hoses[h].firstLane, 1);
      EXPECT_LE(l.hoses[h].lastLane, c.lanes);
    }
  }
}

TEST(LegacySettings, SwappedChannels) {
  LegacySettingsArea area = Area(0, 0, "", "");
  SetLegacyI32(area, legacy::kSwapValues, -3);
  LAYOUT_DATA l;
  BuildLayoutFromLegacy(area, true, l);
  EXPECT_EQ(l.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
  SetLegacyI32(area, legacy::kSwapValues + 4, 1);  // only the first value counts
  SetLegacyI32(area, legacy::kSwapValues, 0);
  BuildLayoutFromLegacy(area, true, l);
  EXPECT_EQ(l.channelMap, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
}

TEST(LegacySettings, ProcessingSettings) {
  LegacySettingsArea area{};
  area[legacy::kPostedSpeed] = 100;
  SetLegacyF64(area, legacy::kDwellA, 0.03);
  SetLegacyF64(area, legacy::kDwellB, 0.0);
  for (int day = 0; day < 7; ++day) SetLegacyF32(area, legacy::kAxleFactors + 4 * day, day * 0.5f);

  ProcessingSettings metric;
  metric.countHitPairs = 1;
  BuildProcessingFromLegacy(area, true, metric);
  EXPECT_EQ(metric.postedSpeed, 100);
  EXPECT_EQ(metric.dwellA, 0.03);
  EXPECT_EQ(metric.dwellB, 0.03);  // a stored 0 follows dwell A
  EXPECT_EQ(metric.axleFactors, (std::array<float, 7>{2.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
  EXPECT_EQ(metric.countHitPairs, 1);  // the flags are not part of the area

  ProcessingSettings english;
  BuildProcessingFromLegacy(area, false, english);
  EXPECT_EQ(english.postedSpeed, 160);  // 100 mph is 160.9 km/h
  area[legacy::kPostedSpeed] = 200;     // 321 km/h does not fit the byte
  BuildProcessingFromLegacy(area, false, english);
  EXPECT_EQ(english.postedSpeed, 255);
}

}  // namespace
}  // namespace owb
