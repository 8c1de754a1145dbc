/*
 * Pins the numbering of the totals record. A table checks each named slot against its fixed
 * number. A walk over every index of every group checks that no two names share a slot and which
 * slots stay unnamed. In debug builds, an index outside its group must abort.
 */
#include "study/counter_data.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace owb {
namespace {

namespace ts = totals_slot;

// Every name at its number, with the first and last index of each indexed group: stored studies,
// reports and exports read the totals by these numbers.
TEST(TotalsSlot, NamesHoldTheirNumbers) {
  // Each row pairs a slot computed from a name with the number it must have; the name only labels
  // a failure.
  struct Case {
    const char* name;
    int slot;
    int number;
  } cases[] = {
      {"HitsKept(0)", ts::HitsKept(0), 0},
      {"HitsKept(3)", ts::HitsKept(3), 3},
      {"HitsDecoded(0)", ts::HitsDecoded(0), 4},
      {"HitsDecoded(3)", ts::HitsDecoded(3), 7},
      {"Class(1)", ts::Class(1), 8},
      {"Class(64)", ts::Class(64), 71},
      {"Speed(0)", ts::Speed(0), 72},
      {"Speed(1)", ts::Speed(1), 73},
      {"Speed(63)", ts::Speed(63), 135},
      {"Gap(0)", ts::Gap(0), 136},
      {"Gap(1)", ts::Gap(1), 137},
      {"Gap(63)", ts::Gap(63), 199},
      {"LaneClass(1, 1)", ts::LaneClass(1, 1), 200},
      {"LaneClass(1, 64)", ts::LaneClass(1, 64), 263},
      {"LaneClass(4, 64)", ts::LaneClass(4, 64), 455},
      {"LaneSpeed(1, 0)", ts::LaneSpeed(1, 0), 456},
      {"LaneSpeed(1, 14)", ts::LaneSpeed(1, 14), 470},
      {"LaneSpeed(4, 63)", ts::LaneSpeed(4, 63), 711},
      {"LaneGap(1, 0)", ts::LaneGap(1, 0), 712},
      {"LaneGap(1, 3)", ts::LaneGap(1, 3), 715},
      {"LaneGap(4, 63)", ts::LaneGap(4, 63), 967},
      {"kInsertedAHits", ts::kInsertedAHits, 968},
      {"kInsertedBHits", ts::kInsertedBHits, 969},
      {"kEchoesRemoved", ts::kEchoesRemoved, 972},
      {"kUnusedAxles", ts::kUnusedAxles, 977},
      {"kVehicleAxles", ts::kVehicleAxles, 978},
      {"LaneUnusedAxles(1)", ts::LaneUnusedAxles(1), 979},
      {"LaneUnusedAxles(4)", ts::LaneUnusedAxles(4), 982},
      {"LaneVehicleAxles(1)", ts::LaneVehicleAxles(1), 983},
      {"LaneVehicleAxles(4)", ts::LaneVehicleAxles(4), 986},
      {"kUnusedHits", ts::kUnusedHits, 987},
      {"kUsedHits", ts::kUsedHits, 988},
      {"LaneClusters(1)", ts::LaneClusters(1), 989},
      {"LaneClusters(4)", ts::LaneClusters(4), 992},
      {"LaneReclusterings(1)", ts::LaneReclusterings(1), 993},
      {"LaneReclusterings(4)", ts::LaneReclusterings(4), 996},
      {"LaneClustersAdded(1)", ts::LaneClustersAdded(1), 997},
      {"LaneClustersAdded(4)", ts::LaneClustersAdded(4), 1000},
      {"LaneUnclassified(1)", ts::LaneUnclassified(1), 1001},
      {"LaneUnclassified(4)", ts::LaneUnclassified(4), 1004},
      {"kVehicles", ts::kVehicles, 1005},
      {"LaneVehicles(1)", ts::LaneVehicles(1), 1006},
      {"LaneVehicles(4)", ts::LaneVehicles(4), 1009},
      {"kCount", ts::kCount, 1010},
  };
  // Each lane group is 64 slots wide per lane. So LaneClass(4, 64) is 200 + 3 × 64 + 63 = 455, and
  // LaneGap(4, 63) is 712 + 3 × 64 + 63 = 967.
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.number) << c.name;
  // The record's storage must hold exactly as many slots as the numbering defines.
  EXPECT_EQ(COUNTER_DATA::kSlotCount, ts::kCount);
}

// Walked over every index, the groups fill the record without overlapping, and the only slots
// without a name are the ones no run writes.
TEST(TotalsSlot, GroupsNeverOverlap) {
  // Collects every slot each name can produce by walking each indexed group over its whole range.
  std::vector<int> named;
  for (int h = 0; h < ts::kHoses; ++h) {
    named.push_back(ts::HitsKept(h));
    named.push_back(ts::HitsDecoded(h));
  }
  for (int c = 1; c <= ts::kClasses; ++c) named.push_back(ts::Class(c));
  // Speed and gap bins both run from 0 through kBins inclusive, while classes and lanes start at
  // 1.
  for (int b = 0; b <= ts::kBins; ++b) {
    named.push_back(ts::Speed(b));
    named.push_back(ts::Gap(b));
  }
  for (int n = 1; n <= ts::kLanes; ++n) {
    for (int c = 1; c <= ts::kClasses; ++c) named.push_back(ts::LaneClass(n, c));
    for (int b = 0; b <= ts::kBins; ++b) {
      named.push_back(ts::LaneSpeed(n, b));
      named.push_back(ts::LaneGap(n, b));
    }
    for (const int slot : {ts::LaneUnusedAxles(n), ts::LaneVehicleAxles(n), ts::LaneClusters(n),
                           ts::LaneReclusterings(n), ts::LaneClustersAdded(n),
                           ts::LaneUnclassified(n), ts::LaneVehicles(n)}) {
      named.push_back(slot);
    }
  }
  for (const int slot : {ts::kInsertedAHits, ts::kInsertedBHits, ts::kEchoesRemoved,
                         ts::kUnusedAxles, ts::kVehicleAxles, ts::kUnusedHits, ts::kUsedHits,
                         ts::kVehicles}) {
    named.push_back(slot);
  }

  // A false second from insert means two names reached the same slot.
  std::set<int> seen;
  for (const int slot : named) {
    EXPECT_TRUE(slot >= 0 && slot < ts::kCount) << slot;
    EXPECT_TRUE(seen.insert(slot).second) << "slot " << slot << " has two names";
  }
  // These are the slots no name reaches: 1004 names cover 1010 slots, which leaves exactly these
  // six.
  std::set<int> unnamed;
  for (int slot = 0; slot < ts::kCount; ++slot) {
    if (seen.count(slot) == 0) unnamed.insert(slot);
  }
  EXPECT_EQ(unnamed, (std::set<int>{970, 971, 973, 974, 975, 976}));
}

#ifndef NDEBUG
// A debug build stops at an index outside its group instead of counting into the next group.
TEST(TotalsSlotDeathTest, IndexOutsideItsGroupStopsADebugBuild) {
  // Each statement runs in a death-test child process, so the assignments never reach this process
  // and slot must still be 0. The empty pattern accepts any message.
  int slot = 0;
  // Hoses are numbered 0 through 3, so 4 is one past the group.
  EXPECT_DEATH(slot = ts::HitsKept(4), "");
  EXPECT_DEATH(slot = ts::HitsDecoded(-1), "");
  EXPECT_DEATH(slot = ts::Class(0), "");
  EXPECT_DEATH(slot = ts::Class(65), "");
  EXPECT_DEATH(slot = ts::Speed(64), "");
  EXPECT_DEATH(slot = ts::LaneGap(1, -1), "");
  // Lanes count from 1, so lane 0 is outside the group even with a valid class.
  EXPECT_DEATH(slot = ts::LaneClass(0, 1), "");
  EXPECT_DEATH(slot = ts::LaneVehicles(5), "");
  EXPECT_EQ(slot, 0);
}
#endif

}  // namespace
}  // namespace owb
