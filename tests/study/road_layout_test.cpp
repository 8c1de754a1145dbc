/*
 * Tests for LAYOUT_DATA, a record with four hose slots and four lane slots, and for the preset
 * table behind the layout window, the command line and the preferences. A preset is found by entry
 * number, keyword or argument tuple. Its Build(channels) yields a LAYOUT_DATA that the spacing and
 * channel-map setters then edit. The tests follow such layouts through ApplyPreset, Describe,
 * equality and a byte-exact Write/Read round trip at fixed offsets. They also check that
 * LayoutSelectionList offers and selects presets according to the counter's channel count.
 */
#include "study/road_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "study/layout_presets.h"

namespace owb {
namespace {

using Map = std::array<std::int32_t, 4>;

TEST(RoadLayout, EmptyLayout) {
  // A default layout has no hoses or lanes but still maps hose n to channel n, and Describe gives
  // the fixed no-hose text.
  LAYOUT_DATA l;
  EXPECT_EQ(l.hoseCount, 0);
  EXPECT_EQ(l.laneCount, 0);
  EXPECT_EQ(l.channelMap, (Map{1, 2, 3, 4}));
  EXPECT_EQ(l.EnabledHoseCount(), 0);
  EXPECT_FALSE(l.IsCountOnly());
  EXPECT_EQ(l.Describe(true), "No hoses no lanes");
}

// SetChannelMap keeps values in 1..4 and replaces zero, negative or larger values with the lowest
// channel not yet used, working left to right. Duplicates survive: in {5,2,2,0} the free channels
// are 1, 3 and 4, so 5 becomes 1, both 2s stay and 0 becomes 3.
TEST(RoadLayout, SetChannelMapFillsGapsWithTheLowestFreeChannel) {
  struct Case {
    Map in, out;
  } cases[] = {
      {{2, 0, 0, 0}, {2, 1, 3, 4}},
      {{0, 0, 0, 0}, {1, 2, 3, 4}},
      {{5, 2, 2, 0}, {1, 2, 2, 3}},
      {{4, 3, 2, 1}, {4, 3, 2, 1}},
      {{-1, 7, 3, 0}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    LAYOUT_DATA l;
    l.SetChannelMap(c.in[0], c.in[1], c.in[2], c.in[3]);
    EXPECT_EQ(l.channelMap, c.out) << c.in[0] << c.in[1] << c.in[2] << c.in[3];
  }
}

TEST(RoadLayout, ChannelsAndHoses) {
  LAYOUT_DATA l;
  l.SetChannelMap(2, 1, 4, 3);
  // ChannelOfHose takes a 1-based hose number and answers 0 for any hose outside 1..4.
  EXPECT_EQ(l.ChannelOfHose(1), 2);
  EXPECT_EQ(l.ChannelOfHose(4), 3);
  EXPECT_EQ(l.ChannelOfHose(0), 0);
  EXPECT_EQ(l.ChannelOfHose(5), 0);
  EXPECT_EQ(l.ChannelOfHose(-1), 0);

  // HoseOnChannel returns the hose whose map entry equals the channel. For a channel from 0 to 4
  // that no entry holds, it falls back to the last hose record; outside that range it returns
  // null.
  EXPECT_EQ(l.HoseOnChannel(1), &l.hoses[1]);
  EXPECT_EQ(l.HoseOnChannel(3), &l.hoses[3]);
  EXPECT_EQ(l.HoseOnChannel(0), &l.hoses[3]);  // no hose is unplugged: the last record answers
  EXPECT_EQ(l.HoseOnChannel(5), nullptr);
  EXPECT_EQ(l.HoseOnChannel(-1), nullptr);
  EXPECT_STREQ(kInvalidChannelText, "Invalid channel!");

  // With hose 2 unplugged (0) and nothing on channel 4, channel 0 now finds hose 2, and channel 4
  // falls back to the last record.
  l.channelMap = {1, 0, 2, 3};
  EXPECT_EQ(l.HoseOnChannel(0), &l.hoses[1]);
  EXPECT_EQ(l.HoseOnChannel(4), &l.hoses[3]);
}

// Spacings are stored as whole centimetres and converted with rounding: 183 cm reads as 72 in
// (72.05), and 72 in stores as 183 (182.88). Lane numbers are 1-based; an out-of-range read gives
// 0 and an out-of-range write changes nothing.
TEST(RoadLayout, SpacingsInCentimetresAndInches) {
  LAYOUT_DATA l;
  l.lanes[0].spacingCm = 183;
  EXPECT_EQ(l.LaneSpacing(1, true), 183);
  EXPECT_EQ(l.LaneSpacing(1, false), 72);
  EXPECT_EQ(l.LaneSpacing(0, true), 0);
  EXPECT_EQ(l.LaneSpacing(5, true), 0);

  l.SetLaneSpacing(2, false, 72);  // 182.88 cm
  EXPECT_EQ(l.lanes[1].spacingCm, 183);
  l.SetLaneSpacing(3, true, 91);
  EXPECT_EQ(l.lanes[2].spacingCm, 91);
  l.SetLaneSpacing(9, true, 50);  // ignored
  // 36 in is 91.44 cm, stored as 91 in every lane.
  l.SetAllSpacings(false, 36);
  for (const LANE_DATA& lane : l.lanes) EXPECT_EQ(lane.spacingCm, 91);
  // The conversion saturates: 2,000,000,000 in is about 5.08e9 cm, which is clamped to INT32_MAX
  // instead of wrapping.
  l.SetAllSpacings(false, 2000000000);  // beyond the 32-bit range in centimetres
  EXPECT_EQ(l.lanes[0].spacingCm, 2147483647);
}

struct HoseSpan {
  int first, last;
};
struct LaneHoses {
  int a, b, c, d;
};
// One expected preset build: the median lane count, each hose's first and last lane, and each
// lane's hoses A to D (0 for none).
struct PresetCase {
  int entry;
  int median;
  std::array<HoseSpan, 4> hoses;  // {0, 0} for a hose the preset does not lay
  std::array<LaneHoses, 4> lanes;
};

// Each preset is built for four channels so that every hose slot exists, while its args decide how
// many hoses and lanes are enabled. The channel map always comes out as identity, and no spacing
// is set, so every build is count-only.
TEST(RoadLayout, PresetsLayTheHosesAndAssignTheLanes) {
  const PresetCase cases[] = {
      {1, 0, {{{1, 1}, {0, 0}, {0, 0}, {0, 0}}}, {{{1, 0, 0, 0}, {2, 0, 0, 0}}}},
      {2, 1, {{{1, 1}, {2, 2}, {0, 0}, {0, 0}}}, {{{1, 0, 0, 0}, {2, 0, 0, 0}}}},
      {3, 0, {{{1, 1}, {1, 2}, {0, 0}, {0, 0}}}, {{{1, 0, 0, 0}, {2, 0, 1, 0}}}},
      {4, 0, {{{1, 1}, {1, 1}, {0, 0}, {0, 0}}}, {{{1, 2, 0, 0}}}},
      {5, 0, {{{1, 2}, {1, 2}, {0, 0}, {0, 0}}}, {{{2, 1, 0, 0}, {1, 2, 0, 0}}}},
      {6, 0, {{{1, 1}, {1, 2}, {1, 3}, {0, 0}}}, {{{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}}}},
      {7, 0, {{{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
       {{{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}, {4, 0, 3, 0}}}},
      {8, 2, {{{2, 2}, {1, 2}, {3, 3}, {3, 4}}},
       {{{2, 0, 1, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 3, 0}}}},
      {9, 0, {{{1, 1}, {1, 1}, {1, 2}, {1, 2}}}, {{{1, 2, 0, 0}, {4, 3, 1, 2}}}},
      {10, 1, {{{1, 1}, {1, 1}, {2, 2}, {2, 2}}}, {{{2, 1, 0, 0}, {3, 4, 0, 0}}}},
  };
  for (const PresetCase& c : cases) {
    const LayoutPreset* p = LayoutPresetByEntry(c.entry);
    ASSERT_NE(p, nullptr);
    const LAYOUT_DATA l = p->Build(4);
    SCOPED_TRACE("entry " + std::to_string(c.entry));
    EXPECT_EQ(l.hoseCount, 4);
    EXPECT_EQ(l.laneCount, p->args.lanes);
    EXPECT_EQ(l.medianLanes, c.median);
    EXPECT_EQ(l.channelMap, (Map{1, 2, 3, 4}));
    EXPECT_EQ(l.EnabledHoseCount(), p->args.hoses);
    EXPECT_EQ(l.EnabledLaneCount(), p->args.lanes);
    for (int h = 0; h < 4; ++h) {
      EXPECT_EQ(l.hoses[h].firstLane, c.hoses[h].first) << "hose " << h + 1;
      EXPECT_EQ(l.hoses[h].lastLane, c.hoses[h].last) << "hose " << h + 1;
    }
    for (int i = 0; i < 4; ++i) {
      const LANE_DATA& lane = l.lanes[i];
      EXPECT_EQ(lane.hoseA, c.lanes[i].a) << "lane " << i + 1;
      EXPECT_EQ(lane.hoseB, c.lanes[i].b) << "lane " << i + 1;
      EXPECT_EQ(lane.hoseC, c.lanes[i].c) << "lane " << i + 1;
      EXPECT_EQ(lane.hoseD, c.lanes[i].d) << "lane " << i + 1;
    }
    // IsShortLong must agree with the type the preset declares.
    const bool shortLong = p->args.type == kShortLong;
    EXPECT_EQ(l.IsShortLong(), shortLong);
    EXPECT_TRUE(l.IsCountOnly());  // no spacing yet
  }
}

// ApplyPreset rewrites the hose and lane assignment, clears lane hose C and the reserved tail, and
// resets the channel map to identity. It keeps the lane names, the spacings and the hose count
// already set.
TEST(RoadLayout, PresetKeepsNamesSpacingsAndHoseCount) {
  LAYOUT_DATA l;
  l.hoseCount = 2;
  l.lanes[0].name = "Northbound";
  l.lanes[0].hoseC = 3;
  l.lanes[0].reservedTail = {7, 8, 9};
  l.SetAllSpacings(true, 183);
  l.channelMap = {2, 1, 3, 4};
  l.ApplyPreset(kHosePairs, 1, 2, false);
  EXPECT_EQ(l.hoseCount, 2);
  EXPECT_EQ(l.lanes[0].name, "Northbound");
  EXPECT_EQ(l.lanes[0].spacingCm, 183);
  EXPECT_EQ(l.lanes[0].hoseC, 0);
  EXPECT_EQ(l.lanes[0].reservedTail, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(l.channelMap, (Map{1, 2, 3, 4}));
  EXPECT_FALSE(l.IsCountOnly());
  // Describe names the hose count, the lane 1 spacing in the requested unit, and whether there is
  // one lane or several.
  EXPECT_EQ(l.Describe(true), "Two hoses, 183cm, single lane");
  EXPECT_EQ(l.Describe(false), "Two hoses, 72in, single lane");
}

TEST(RoadLayout, PresetsOutsideTheTableKeepTheCommonSteps) {
  LAYOUT_DATA l;
  // kShortLong with one lane and one hose has no table entry, yet ApplyPreset still enables the
  // lane and gives hose 1 its last lane.
  l.ApplyPreset(kShortLong, 1, 1, false);
  EXPECT_EQ(l.laneCount, 1);
  EXPECT_EQ(l.lanes[0].enabled, 1);
  EXPECT_EQ(l.lanes[0].hoseA, 0);
  EXPECT_EQ(l.hoses[0].lastLane, 1);

  LAYOUT_DATA odd;
  odd.ApplyPreset(99, 7, 9, true);  // nonsense arguments neither crash nor reach past the slots
  // Median lanes are clamped to the four lane slots, so 9 becomes 4.
  EXPECT_EQ(odd.medianLanes, 4);
  EXPECT_EQ(odd.EnabledHoseCount(), 0);  // hoseCount is still 0
  odd.hoseCount = 9;
  // EnabledHoseCount caps a hose count of 9 at the four slots.
  EXPECT_EQ(odd.EnabledHoseCount(), 4);
  EXPECT_EQ(odd.hoses[3].firstLane, 1);  // (9 + 1) / 2 hoses before the median: all four
  EXPECT_EQ(odd.hoses[3].lastLane, 4);
}

// Clearing lane 1's spacing alone makes the layout count-only, and Describe then says volume only
// in place of a spacing.
TEST(RoadLayout, CountOnlyShortLongAndDescription) {
  LAYOUT_DATA dual = LayoutPresetByName("dual")->Build(2);
  dual.SetAllSpacings(true, 183);
  EXPECT_FALSE(dual.IsCountOnly());
  dual.lanes[0].spacingCm = 0;
  EXPECT_TRUE(dual.IsCountOnly());
  EXPECT_EQ(dual.Describe(true), "Two hoses, volume only, single lane");

  // Short/long layouts name the method instead of a spacing, and median presets end with ",
  // median". The two-channel median preset still reads volume only after every spacing is set.
  struct Case {
    const char* name;
    int channels;
    const char* metric;
  } cases[] = {
      {"median", 2, "Two hoses, volume only, multi-lane, median"},
      {"short-long", 2, "Two hoses, short/long, multi-lane"},
      {"dual-multi", 2, "Two hoses, 183cm, multi-lane"},
      {"short-long-4", 4, "Four hoses, short/long, multi-lane"},
      {"median-short-long", 4, "Four hoses, short/long, multi-lane, median"},
      {"median-dual", 4, "Four hoses, 183cm, multi-lane, median"},
  };
  for (const Case& c : cases) {
    LAYOUT_DATA l = LayoutPresetByName(c.name)->Build(c.channels);
    l.SetAllSpacings(true, 183);
    EXPECT_EQ(l.Describe(true), c.metric) << c.name;
  }

  LAYOUT_DATA oneHose = LayoutPresetByName("single")->Build(2);
  oneHose.SetAllSpacings(true, 183);
  EXPECT_EQ(oneHose.Describe(true), "One hose, single lane");  // one hose gives no spacing

  LAYOUT_DATA noLanes = LayoutPresetByName("dual")->Build(2);
  // A lane count of 0 switches Describe to the no-lanes form, whatever the hoses are.
  noLanes.laneCount = 0;
  EXPECT_EQ(noLanes.Describe(true), "Two hoses no lanes");

  // Lane 2 alone decides a short/long layout even when only one lane is counted.
  LAYOUT_DATA sl = LayoutPresetByName("short-long")->Build(2);
  sl.laneCount = 1;
  EXPECT_TRUE(sl.IsShortLong());
  // With lane 2's hose C cleared, the layout is no longer short/long.
  sl.lanes[1].hoseC = 0;
  EXPECT_FALSE(sl.IsShortLong());
}

// Equality ignores the layout's reserved word and the reserved byte areas. It does compare some
// reserved slots: hose reserved[1], lane reserved[0], the reserved text and the reserved tail.
// Lane reserved[1] is not compared.
TEST(RoadLayout, EqualityComparesTheMeaningfulFields) {
  const LAYOUT_DATA base = LayoutPresetByName("dual")->Build(2);
  LAYOUT_DATA same = base;
  same.reserved = 4;
  same.reservedBytes[10] = 1;
  same.hoses[0].reservedBytes[0] = 1;
  same.lanes[0].reservedBytes[0] = 1;
  same.lanes[0].reservedTailBytes[0] = 1;
  same.lanes[0].reserved[1] = 5;  // the value at offset 517 is not compared
  EXPECT_EQ(same, base);

  // differs copies base, applies one change and reports whether == now fails; every change listed
  // below must be noticed.
  auto differs = [&](auto change) {
    LAYOUT_DATA l = base;
    change(l);
    return !(l == base);
  };
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.hoseCount = 4; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.medianLanes = 1; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.hoses[3].reserved[1] = 1; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.hoses[1].lastLane = 2; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.lanes[0].name = "Eastbound"; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.lanes[2].reservedText = "x"; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.lanes[0].reserved[0] = 1; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.lanes[0].spacingCm = 1; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.lanes[0].hoseD = 1; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.lanes[3].reservedTail[2] = 1; }));
  EXPECT_TRUE(differs([](LAYOUT_DATA& l) { l.channelMap = {2, 1, 3, 4}; }));

  // A copy keeps the reserved areas too.
  LAYOUT_DATA copy = same;
  EXPECT_EQ(copy.reserved, 4);
  EXPECT_EQ(copy.reservedBytes[10], 1);
  EXPECT_EQ(copy.lanes[0].reservedTailBytes[0], 1);
}

// The record is written little-endian at fixed offsets, LAYOUT_DATA::kSize bytes in all. The parts
// are four header words, four 529-byte hose records from offset 16, four 1577-byte lane records
// from 2132, the channel map at 8440, and 2048 reserved bytes ending at 10503.
TEST(RoadLayout, RecordIsWrittenFieldByFieldAtItsOffsets) {
  LAYOUT_DATA l = LayoutPresetByName("median-dual")->Build(4);
  l.reserved = 10;
  l.lanes[1].name = "Southbound";
  l.lanes[1].reserved = {11, 12};
  l.lanes[1].spacingCm = 183;
  l.lanes[1].reservedTail = {13, 14, 15};
  l.SetChannelMap(2, 1, 4, 3);
  l.reservedBytes[2047] = 0xEE;

  ByteWriter w;
  l.Write(w);
  const std::vector<std::uint8_t>& b = w.bytes();
  ASSERT_EQ(b.size(), LAYOUT_DATA::kSize);
  // i32 rebuilds a little-endian signed 32-bit value from four bytes.
  auto i32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  // Header words: hose count 4, lane count 2, median lanes 1, reserved 10.
  EXPECT_EQ(i32(0), 4);
  EXPECT_EQ(i32(4), 2);
  EXPECT_EQ(i32(8), 1);
  EXPECT_EQ(i32(12), 10);
  // A hose record is an enabled byte and two words, then the first lane at offset 9 and the last
  // lane at 13.
  EXPECT_EQ(b[16 + 2 * 529], 1);              // hose 3 enabled
  EXPECT_EQ(i32(16 + 2 * 529 + 9), 2);        // hose 3 first lane
  // A lane record holds an enabled byte, a 256-byte name and a 256-byte reserved text. Two
  // reserved words follow at 513 and 517, then 512 bytes. From 1033 come hoses A and B, the
  // spacing, C, D and three reserved-tail words, and finally 512 bytes.
  const std::size_t lane2 = 2132 + 1577;
  EXPECT_EQ(b[lane2], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[lane2 + 1])), "Southbound");
  EXPECT_EQ(i32(lane2 + 513), 11);
  EXPECT_EQ(i32(lane2 + 517), 12);
  EXPECT_EQ(i32(lane2 + 1033), 3);  // hose A
  EXPECT_EQ(i32(lane2 + 1037), 4);  // hose B
  EXPECT_EQ(i32(lane2 + 1041), 183);
  EXPECT_EQ(i32(lane2 + 1053), 13);
  EXPECT_EQ(i32(lane2 + 1061), 15);
  // The channel map written by SetChannelMap(2, 1, 4, 3): 2 at 8440 and 3 at 8452.
  EXPECT_EQ(i32(8440), 2);
  EXPECT_EQ(i32(8452), 3);
  EXPECT_EQ(b[10503], 0xEE);

  // Reading the bytes back and writing again must reproduce every byte, reserved areas included.
  ByteReader r(b.data(), b.size());
  LAYOUT_DATA back;
  back.Read(r);
  ASSERT_TRUE(r.ok());
  ByteWriter again;
  back.Write(again);
  EXPECT_EQ(again.bytes(), b);
}

// The offered entries depend on the channel count: 1 channel gets entry 1 only, 2 channels get 1
// to 5, 3 get 1 to 6, 4 get all ten and 0 get none. Each offered layout is built for that channel
// count.
TEST(LayoutPresets, OneTableForTheWindowTheCommandLineAndThePreferences) {
  auto offered = [](int channels) {
    LayoutSelectionList list;
    list.Fill(channels);
    std::vector<int> entries;
    for (const auto& e : list.entries()) {
      entries.push_back(e.preset->entry);
      EXPECT_EQ(e.layout.hoseCount, channels);
    }
    return entries;
  };
  EXPECT_EQ(offered(1), (std::vector<int>{1}));
  EXPECT_EQ(offered(2), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(offered(3), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(offered(4), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(offered(0).empty());

  struct Name {
    const char* keyword;
    int entry;
  } names[] = {{"single", 1},       {"median", 2},       {"short-long", 3},
               {"dual", 4},         {"dual-multi", 5},   {"short-long-3", 6},
               {"short-long-4", 7}, {"median-short-long", 8}, {"median-dual", 10},
               {"Median-Dual", 10}};
  // Keyword lookup ignores case, as Median-Dual shows.
  for (const Name& n : names) {
    const LayoutPreset* p = LayoutPresetByName(n.keyword);
    ASSERT_NE(p, nullptr) << n.keyword;
    EXPECT_EQ(p->entry, n.entry) << n.keyword;
  }
  EXPECT_EQ(LayoutPresetByName("quad"), nullptr);
  EXPECT_EQ(LayoutPresetByEntry(0), nullptr);
  EXPECT_EQ(LayoutPresetByEntry(11), nullptr);

  // An argument tuple that matches no preset gives null rather than the nearest entry.
  EXPECT_EQ(LayoutPresetByArgs({kHosePairs, 1, 2, false})->entry, 4);  // the preferences' default
  EXPECT_EQ(LayoutPresetByArgs({kHosePairs, 2, 4, false})->entry, 9);
  EXPECT_EQ(LayoutPresetByArgs({kHosePairs, 3, 4, false}), nullptr);

  // Captions and descriptions break lines with CR LF. FullDescription begins with a fixed heading
  // and a blank line before the preset's own text.
  const LayoutPreset* multi = LayoutPresetByEntry(5);
  EXPECT_STREQ(multi->caption, "2 hoses (equal length)\r\n2 lanes");
  const std::string text = multi->FullDescription();
  EXPECT_EQ(text.rfind("Classification, Speed, and Volume Data\r\n\r\n", 0), 0u);
  EXPECT_NE(text.find("measured between them.\r\n\r\nThis hose configuration is NOT recommended."),
            std::string::npos);
  // The description text is matched word for word, so any change to its wording fails here.
  EXPECT_NE(LayoutPresetByEntry(3)->FullDescription().find(
                "subtract the shorter hose form the longer hose to get the hits in a lane"),
            std::string::npos);
}

// After Fill nothing is selected (0). Entries sit in a grid, where the sixth offered entry lies at
// column 1, row 1.
TEST(LayoutPresets, SelectionFollowsTheCurrentLayout) {
  LayoutSelectionList list;
  list.Fill(4);
  EXPECT_EQ(list.selected(), 0);
  EXPECT_EQ(list.entries()[5].column, 1);
  EXPECT_EQ(list.entries()[5].row, 1);

  LAYOUT_DATA current = LayoutPresetByName("median-dual")->Build(4);
  // SelectMatching selects and returns the entry whose build equals the layout. When none equals
  // it, it returns 0 and leaves nothing selected.
  EXPECT_EQ(list.SelectMatching(current), 10);
  ASSERT_NE(list.SelectedEntry(), nullptr);
  EXPECT_EQ(list.SelectedEntry()->preset->entry, 10);

  current.channelMap = {2, 1, 3, 4};  // re-plugged: no longer a preset
  EXPECT_EQ(list.SelectMatching(current), 0);
  EXPECT_EQ(list.SelectedEntry(), nullptr);

  list.Select(7);
  EXPECT_EQ(list.selected(), 7);
  // After refilling for fewer channels, selecting an entry that is no longer offered leaves
  // nothing selected.
  list.Fill(2);
  list.Select(7);  // not offered to a 2-channel counter
  EXPECT_EQ(list.selected(), 0);
}

}  // namespace
}  // namespace owb
