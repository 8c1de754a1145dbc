#include <gtest/gtest.h>

#include <vector>

#include "processing/axle_groups.h"
#include "processing/study_fixture.h"

namespace owb {
namespace {

// Hoses 256 cm apart and 4096 ticks (1/8 s) from A to B: hits 16 x d ticks apart are d cm apart,
// and the axle spacings read d - 1 (earlier-minus-later rounding of an exact distance).
constexpr std::int32_t kSpacing = 256;
constexpr std::uint64_t kPair = 4096;
constexpr std::uint64_t kStart = 32768 * 10;

HoseHitList HitsAt(const std::vector<int>& positionsCm, std::uint64_t offset) {
  HoseHitList list;
  for (int cm : positionsCm) {
    TIMESTAMP_HOSE_DATA2& h = list.emplace_back();
    h.time.SetFromTicks(kStart + offset + 16 * static_cast<std::uint64_t>(cm), 32768);
    h.laneMask = 1;
  }
  return list;
}

class AxleGroupsTest : public ::testing::Test {
 protected:
  // A vehicle whose axles lie at the given positions (cm from its first axle); hose B saw the
  // axles at positionsB.
  Link Vehicle(const std::vector<int>& positionsA, const std::vector<int>& positionsB,
               RuleIndexMaxima maxima = {4, 2, 3, 4}) {
    hits[0] = HitsAt(positionsA, 0);
    hits[1] = HitsAt(positionsB, kPair);
    clusters.Clear(maxima);
    CLUSTER_DATA c;
    c.laneBit = 1;
    c.speed = 73;
    c.hitsA = static_cast<std::uint32_t>(positionsA.size());
    c.hitsB = static_cast<std::uint32_t>(positionsB.size());
    c.axles = c.hitsA;
    c.firstA = 0;
    c.firstB = 0;
    c.lastA = static_cast<Link>(positionsA.size() - 1);
    c.lastB = static_cast<Link>(positionsB.size() - 1);
    return clusters.Append(c);
  }
  void Measure(Link c, std::int32_t groupSpacing = 200) {
    BuildAxleGroups(layout, 1, groupSpacing, hits, clusters, c);
    MeasureCluster(layout, 1, hits, clusters, c);
  }
  std::vector<std::int32_t> GroupAxleCounts(Link c) const {
    std::vector<std::int32_t> out;
    for (const AXLE_GROUP_DATA& g : clusters.Groups(c)) out.push_back(g.axles);
    return out;
  }
  static std::vector<std::int32_t> Values(std::span<const std::int32_t> s) {
    return {s.begin(), s.end()};
  }

  RunLayout layout = ReadRunLayout(test::OneLanePair(kSpacing), ProcessingSettings());
  std::array<HoseHitList, 4> hits;
  ClusterList clusters;
};

TEST_F(AxleGroupsTest, TractorSemiTrailerHasThreeGroups) {
  const std::vector<int> axles = {0, 500, 630, 1530, 1650};
  const Link c = Vehicle(axles, axles);
  Measure(c);
  EXPECT_EQ(clusters[c].groups, 3u);
  EXPECT_EQ(GroupAxleCounts(c), (std::vector<std::int32_t>{1, 2, 2}));
  EXPECT_EQ(Values(clusters.AxleSpacings(c)), (std::vector<std::int32_t>{499, 129, 899, 119}));
  EXPECT_EQ(Values(clusters.GroupSpacings(c)), (std::vector<std::int32_t>{499, 899}));
  EXPECT_EQ(Values(clusters.GroupAxles(c)), (std::vector<std::int32_t>{1, 2, 2}));
  EXPECT_EQ(Values(clusters.SpacingsFromFirst(c)),
            (std::vector<std::int32_t>{499, 628, 1527, 1646}));
  const AXLE_GROUP_DATA& last = clusters.Groups(c)[2];
  EXPECT_EQ(last.firstA, 3);
  EXPECT_EQ(last.lastA, 4);
  EXPECT_EQ(last.lastB, 4);
}

TEST_F(AxleGroupsTest, AHitMissedOnOneHoseIsAbsorbedByItsGroup) {
  // Two tandems; hose B missed the second axle of the first one.
  const Link c = Vehicle({0, 130, 600, 730}, {0, 600, 730});
  Measure(c);
  EXPECT_EQ(GroupAxleCounts(c), (std::vector<std::int32_t>{2, 2}));
  const AXLE_GROUP_DATA& first = clusters.Groups(c)[0];
  EXPECT_EQ(first.lastA, 1);
  EXPECT_EQ(first.lastB, 0);  // B waited one axle on its first hit
  // Hose A saw more axles and is the one measured.
  EXPECT_EQ(Values(clusters.AxleSpacings(c)), (std::vector<std::int32_t>{129, 469, 129, 0}));
  EXPECT_EQ(Values(clusters.GroupSpacings(c)), (std::vector<std::int32_t>{469, 0}));
}

TEST_F(AxleGroupsTest, MeasuresTheHoseThatSawMoreAxles) {
  const Link c = Vehicle({0, 400}, {0, 400, 530});
  clusters[c].axles = 3;
  Measure(c);
  EXPECT_EQ(Values(clusters.AxleSpacings(c)), (std::vector<std::int32_t>{399, 129, 0, 0}));
}

TEST_F(AxleGroupsTest, ArraysHoldOnlyWhatTheRulesAskFor) {
  const std::vector<int> axles = {0, 500, 630, 1530, 1650};
  Link c = Vehicle(axles, axles, {2, 0, 1, 0});
  Measure(c);
  EXPECT_EQ(Values(clusters.AxleSpacings(c)), (std::vector<std::int32_t>{499, 129}));
  EXPECT_TRUE(clusters.GroupSpacings(c).empty());
  EXPECT_EQ(Values(clusters.GroupAxles(c)), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(clusters.SpacingsFromFirst(c).empty());

  c = Vehicle(axles, axles, {0, 0, 0, 0});
  Measure(c);
  EXPECT_EQ(clusters[c].groups, 3u);
  EXPECT_TRUE(clusters.AxleSpacings(c).empty());
  EXPECT_TRUE(clusters.GroupAxles(c).empty());
}

TEST_F(AxleGroupsTest, RebuildingReplacesTheGroupsAndMeasurements) {
  const std::vector<int> axles = {0, 500, 630};
  const Link c = Vehicle(axles, axles);
  Measure(c);
  EXPECT_EQ(clusters[c].groups, 2u);
  // With a 600 cm grouping every axle joins one group.
  Measure(c, 600);
  EXPECT_EQ(GroupAxleCounts(c), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(Values(clusters.GroupAxles(c)), (std::vector<std::int32_t>{3, 0, 0}));
  EXPECT_EQ(Values(clusters.GroupSpacings(c)), (std::vector<std::int32_t>{0, 0}));
}

}  // namespace
}  // namespace owb
