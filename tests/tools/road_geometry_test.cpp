// Which hoses a vehicle of each lane strikes, in which order and how far apart, for the preset
// layouts the generator builds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "traffic-gen/road_geometry.h"
#include "traffic-gen/study_builder.h"

namespace owb::trafficgen {
namespace {

RoadGeometry GeometryOf(const std::string& layout, int lanes = 0) {
  Scenario s;
  s.layout = layout;
  s.lanes = lanes;
  s.spacingCm = 200;
  return PlaceHoses(BuildLayout(s));
}

void ExpectLane(const RoadGeometry& g, int lane, const std::vector<std::pair<int, int>>& channelAndOffset) {
  SCOPED_TRACE("lane " + std::to_string(lane));
  const LaneGeometry& l = g.lanes[lane - 1];
  ASSERT_TRUE(l.enabled);
  ASSERT_EQ(l.strikes.size(), channelAndOffset.size());
  for (std::size_t i = 0; i < channelAndOffset.size(); ++i) {
    EXPECT_EQ(l.strikes[i].channel, channelAndOffset[i].first) << "strike " << i;
    EXPECT_EQ(l.strikes[i].offsetCm, channelAndOffset[i].second) << "strike " << i;
  }
}

TEST(RoadGeometry, OneLaneOverAPairStrikesHoseAThenHoseB) {
  const RoadGeometry g = GeometryOf("dual");
  ASSERT_EQ(g.laneCount, 1);
  ExpectLane(g, 1, {{0, 0}, {1, 200}});
}

TEST(RoadGeometry, TwoDirectionsOverOnePairStrikeItInOppositeOrders) {
  const RoadGeometry g = GeometryOf("dual-multi");
  ExpectLane(g, 1, {{1, 0}, {0, 200}});  // hose A of lane 1 is hose 2 on channel B
  ExpectLane(g, 2, {{0, 0}, {1, 200}});
  EXPECT_EQ(g.lanes[0].direction, -g.lanes[1].direction);
}

TEST(RoadGeometry, MedianSeparatesDirectionsAndTheirHoses) {
  const RoadGeometry g = GeometryOf("median-dual");
  ExpectLane(g, 1, {{1, 0}, {0, 200}});
  ExpectLane(g, 2, {{2, 0}, {3, 200}});
  EXPECT_EQ(g.lanes[0].direction, -g.lanes[1].direction);

  const RoadGeometry one = GeometryOf("median");
  ExpectLane(one, 1, {{0, 0}});
  ExpectLane(one, 2, {{1, 0}});
  EXPECT_EQ(one.lanes[0].direction, -one.lanes[1].direction);
}

TEST(RoadGeometry, FourLanesWithAMedianUseTwoPairs) {
  const RoadGeometry g = GeometryOf("median-dual", 4);
  ASSERT_EQ(g.laneCount, 4);
  ExpectLane(g, 1, {{1, 0}, {0, 200}});
  ExpectLane(g, 2, {{0, 0}, {1, 200}});
  ExpectLane(g, 3, {{3, 0}, {2, 200}});
  ExpectLane(g, 4, {{2, 0}, {3, 200}});
}

TEST(RoadGeometry, LongPairDownstreamIsStruckByBothLanes) {
  // Hoses 1 and 2 cross lane 1 only, hoses 4 and 3 both lanes: lane 1 vehicles cross all four,
  // the second pair two spacings after the first.
  const RoadGeometry g = GeometryOf("four-hose-dual");
  ExpectLane(g, 1, {{0, 0}, {1, 200}, {3, 600}, {2, 800}});
  ExpectLane(g, 2, {{3, 0}, {2, 200}});
  EXPECT_EQ(g.lanes[0].direction, g.lanes[1].direction);
}

TEST(RoadGeometry, ShortLongLanesCrossTheLongerHoses) {
  const RoadGeometry g = GeometryOf("short-long-4");
  ExpectLane(g, 1, {{0, 0}, {1, 50}, {2, 100}, {3, 150}});
  ExpectLane(g, 2, {{1, 0}, {2, 50}, {3, 100}});
  ExpectLane(g, 4, {{3, 0}});
}

TEST(RoadGeometry, PluggedChannelsFollowTheChannelMap) {
  Scenario s;
  s.layout = "dual";
  LAYOUT_DATA layout = BuildLayout(s);
  layout.SetChannelMap(2, 1, 3, 4);  // hose 1 on channel B
  ExpectLane(PlaceHoses(layout), 1, {{1, 0}, {0, layout.lanes[0].spacingCm}});
}

TEST(BuildLayout, NamesLanesAfterTheirDirection) {
  Scenario s;
  s.layout = "median-dual";
  s.lanes = 4;
  const LAYOUT_DATA four = BuildLayout(s);
  // The preset runs lanes 1 and 2 over one pair in opposite directions, and lanes 3 and 4 too.
  EXPECT_EQ(four.lanes[0].name.view(), "Northbound 1");
  EXPECT_EQ(four.lanes[1].name.view(), "Southbound 1");
  EXPECT_EQ(four.lanes[2].name.view(), "Southbound 2");
  EXPECT_EQ(four.lanes[3].name.view(), "Northbound 2");
  s.laneNames[1] = "Eastbound";
  EXPECT_EQ(BuildLayout(s).lanes[1].name.view(), "Eastbound");
  EXPECT_EQ(four.lanes[0].spacingCm, 183);
}

}  // namespace
}  // namespace owb::trafficgen
