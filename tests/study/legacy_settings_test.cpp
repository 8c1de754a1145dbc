/*
 * Checks the 419-byte legacy settings area. It covers how the layout flags, spacing and lane names
 * build a lane-and-hose layout, and how the swap value, dwells, posted speed and axle factors
 * carry over. It also checks that writing places each field at its offset and that reading then
 * writing keeps every byte.
 */
#include "study/legacy_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace owb {
namespace {

// Builds an area with only the layout flags, the spacing and the names of lanes 1 and 2 set.
LegacySettings Stored(std::int32_t flags, std::int32_t spacing, const char* first,
                      const char* second) {
  LegacySettings stored;
  stored.layoutFlags = flags;
  stored.spacing = spacing;
  stored.SetLaneName(1, first);
  stored.SetLaneName(2, second);
  return stored;
}

struct Lane {
  const char* name;
  std::int32_t a, b, c, spacing;
};

// One layout case. It holds the stored flags, spacing, unit and second lane name, then the
// expected enabled hoses, lanes, median lanes, and both lanes' hoses and spacing.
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
  // In the inch case, 36 becomes 91 cm (36 × 2.54 = 91.44). With 0x10 set, one hose turns two
  // differently named lanes into one lane named Total. With 0x10 set, a hose pair gives lane 1 the
  // second name and hoses 2 and 1.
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
    BuildLayoutFromLegacy(Stored(c.flags, c.spacing, "East", c.second), c.metric, l);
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
    // Every enabled hose must serve only lanes within 1 through laneCount.
    for (int h = 0; h < c.enabledHoses; ++h) {
      EXPECT_GE(l.hoses[h].firstLane, 1);
      EXPECT_LE(l.hoses[h].lastLane, c.lanes);
    }
  }
}

TEST(LegacySettings, SwappedChannels) {
  LegacySettings stored = Stored(0, 0, "", "");
  // A nonzero first swap value, here -3, exchanges channels 1 and 2.
  stored.swapValues[0] = -3;
  LAYOUT_DATA l;
  BuildLayoutFromLegacy(stored, true, l);
  EXPECT_EQ(l.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
  stored.swapValues[1] = 1;  // only the first value counts
  stored.swapValues[0] = 0;
  // Rebuilding the same layout with a zero first value restores the plain map instead of keeping
  // the earlier swap.
  BuildLayoutFromLegacy(stored, true, l);
  EXPECT_EQ(l.channelMap, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
}

TEST(LegacySettings, ProcessingSettings) {
  LegacySettings stored;
  stored.postedSpeed = 100;
  stored.dwellA = 0.03;
  stored.dwellB = 0.0;
  // Day factors run 0, 0.5, up to 3.0; the stored 0 for day 0 reads back as 2.0.
  for (int day = 0; day < 7; ++day) stored.axleFactors[day] = day * 0.5f;

  ProcessingSettings metric;
  metric.countHitPairs = 1;
  BuildProcessingFromLegacy(stored, true, metric);
  EXPECT_EQ(metric.postedSpeed, 100);
  EXPECT_EQ(metric.dwellA, 0.03);
  EXPECT_EQ(metric.dwellB, 0.03);  // a stored 0 follows dwell A
  EXPECT_EQ(metric.axleFactors, (std::array<float, 7>{2.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
  EXPECT_EQ(metric.countHitPairs, 1);  // the flags are not part of the area

  ProcessingSettings english;
  // Without metric, the speed is converted from mph to km/h and clamped to one byte.
  BuildProcessingFromLegacy(stored, false, english);
  EXPECT_EQ(english.postedSpeed, 160);  // 100 mph is 160.9 km/h
  stored.postedSpeed = 200;             // 321 km/h does not fit the byte
  BuildProcessingFromLegacy(stored, false, english);
  EXPECT_EQ(english.postedSpeed, 255);
}

// Each field at its offset in the 419-byte area, and every byte of an area kept through its fields.
TEST(LegacySettings, FieldsLieAtTheirOffsetsAndKeepEveryByte) {
  // Layout pinned below: carried byte at 0, speed at 1, selector at 2, and the dwells as f64 at 3
  // and 11. Lane names are 32 bytes each from 19, the swap values are at 115, the flags at 127 and
  // the spacing at 131. Seven f32 factors start at 135, and the carried tail runs from 163 to 418.
  LegacySettings stored;
  stored.carried = 0x5A;
  stored.postedSpeed = 70;
  stored.schemeSelector = 2;
  stored.dwellA = 0.04;
  stored.dwellB = 0.05;
  stored.SetLaneName(1, "North");
  stored.SetLaneName(3, std::string(40, 'x'));  // at most 31 characters
  stored.swapValues = {-1, 2, 3};
  stored.layoutFlags = legacy::kShortLongHoses;
  stored.spacing = 183;
  stored.axleFactors.fill(2.0f);
  stored.axleFactors[6] = 2.5f;
  stored.carriedTail[255] = 0xCC;

  const LegacySettingsArea area = WriteLegacySettings(stored);
  ByteReader at(area.data(), area.size());
  auto i32 = [&](std::size_t offset) {
    at.Seek(offset);
    return at.I32();
  };
  auto f64 = [&](std::size_t offset) {
    at.Seek(offset);
    return at.F64();
  };
  EXPECT_EQ(area[0], 0x5A);
  EXPECT_EQ(area[1], 70);
  EXPECT_EQ(area[2], 2);
  EXPECT_EQ(f64(3), 0.04);
  EXPECT_EQ(f64(11), 0.05);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&area[19])), "North");
  // Lane 3's name starts at 19 + 2 × 32. Of its 40 characters the first 31 are kept, and byte 31
  // holds the terminator.
  EXPECT_EQ(area[19 + 64 + 30], 'x');
  EXPECT_EQ(area[19 + 64 + 31], 0);
  EXPECT_EQ(i32(115), -1);
  EXPECT_EQ(i32(123), 3);
  EXPECT_EQ(i32(127), legacy::kShortLongHoses);
  EXPECT_EQ(i32(131), 183);
  at.Seek(135 + 24);
  EXPECT_EQ(at.F32(), 2.5f);
  EXPECT_EQ(area[418], 0xCC);
  EXPECT_TRUE(at.ok());

  LegacySettingsArea patterned;
  for (std::size_t i = 0; i < patterned.size(); ++i) {
    // Gives every byte a varying value, so equality after a read and a write shows that no byte is
    // rebuilt from defaults.
    patterned[i] = static_cast<std::uint8_t>(i * 37 + 5);
  }
  const LegacySettings read = ReadLegacySettings(patterned);
  EXPECT_EQ(read.LaneName(3).size(), 32u);  // a field without a terminator gives all 32
  EXPECT_EQ(WriteLegacySettings(read), patterned);
}

}  // namespace
}  // namespace owb
