// The summary's warnings: each figure road traffic does not produce names the setting to check,
// and a plausible study gets none.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cli/study_summary.h"
#include "schemes/classification_scheme.h"

namespace owb {
namespace {

// A metric pair of hoses over one lane, 183 cm apart, with a scheme of 13 classes and a 14th
// for vehicles the rules could not classify.
void MakeSummaryStudy(DeviceData& study) {
  study.settings.metric = 1;
  study.layout.SetHoseCount(2);
  study.layout.ApplyPreset(kHosePairs, 1, 2, false);
  study.layout.SetAllSpacings(true, 183);
  ClassificationScheme scheme;
  scheme.SetClassCount(14);
  scheme.classes[1].description.Set("Passenger Cars");
  scheme.classes[13].description.Set("Unclassified");
  study.AttachScheme(&scheme, "FHWA");
}

// count vehicles of lane 1 at the given speed, the first `unclassified` of them in class 14.
void AddVehicles(StudySummary& summary, DeviceData& study, int count, double speed,
                 int unclassified = 0) {
  study.derived.vehicles.Clear();
  for (int i = 0; i < count; ++i) {
    VEHICLE_DATA v;
    v.lane = 1;
    v.vehicleClass = i < unclassified ? 14 : 2;
    v.speed = speed;
    study.derived.vehicles.Append(v, {});
  }
  summary.AddVehicles(study.derived.vehicles);
  study.totals[totals_slot::kVehicles] += count;
  study.totals[totals_slot::HitsKept(0)] += 2 * count;
}

TEST(StudySummary, WarnsAboutFiguresRoadTrafficDoesNotProduce) {
  struct Case {
    const char* name;
    double speed;
    int unclassified;
    int postedKmh;
    int corruptedBytes;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"plausible", 52.0, 2, 50, 0, {}},
      {"crawling",
       12.0, 0, 0, 0,
       {"the median speed 12.0 km/h is slower than road traffic runs: check the hose spacing "
        "(/SPACING, now 183 cm) and the layout (/LAYOUT)"}},
      {"half the posted speed",
       26.0, 0, 80, 0,
       {"the median speed 26.0 km/h is under half the posted speed 80 km/h: check the hose "
        "spacing (/SPACING, now 183 cm) and the posted speed (/SPEED)"}},
      {"unclassified",
       52.0, 10, 0, 0,
       {"10.0% of the vehicles are unclassified: check the scheme (/SCHEME, now FHWA) and the "
        "layout (/LAYOUT)"}},
      {"corrupted",
       52.0, 0, 0, 1234,
       {"1 234 bytes of the memory are corrupted: the counter's memory or the download is "
        "damaged, or the study was read with the wrong counter model"}},
  };
  for (const Case& c : cases) {
    DeviceData study;
    MakeSummaryStudy(study);
    study.processing.postedSpeed = static_cast<std::uint8_t>(c.postedKmh);
    StudySummary summary;
    AddVehicles(summary, study, 100, c.speed, c.unclassified);
    DecodeCounts counts;
    counts.corruptedBytes = c.corruptedBytes;
    EXPECT_EQ(summary.Warnings(study, counts), c.warnings) << c.name;
  }
}

TEST(StudySummary, HitsWithoutVehiclesPointAtTheLayout) {
  DeviceData study;
  MakeSummaryStudy(study);
  study.totals[totals_slot::HitsKept(0)] = 5000;
  StudySummary summary;
  EXPECT_EQ(summary.Warnings(study, DecodeCounts{}),
            std::vector<std::string>{"no vehicles were found in 5 000 hose hits: check the layout "
                                     "(/LAYOUT) and the channel order (/CHANNELS)"});
}

// The tally's figures are those of the sorted list of every speed: whole speeds repeated many
// times and unrounded ones seen once (far more distinct speeds than its table first holds), added
// in pieces to separate tallies and merged.
TEST(SpeedTally, GivesTheFiguresOfTheSortedSpeeds) {
  std::mt19937 random(7);
  std::vector<float> all;
  std::array<SpeedTally, 3> parts;
  for (int i = 0; i < 200000; ++i) {
    const float speed = i % 7 == 0 ? std::uniform_real_distribution<float>(5.0f, 180.0f)(random)
                                   : static_cast<float>(40 + random() % 90);
    all.push_back(speed);
    parts[static_cast<std::size_t>(random() % 3)].Add(speed);
  }
  SpeedTally total;
  for (const SpeedTally& part : parts) total.Merge(part);
  std::sort(all.begin(), all.end());
  double sum = 0.0;
  for (const float speed : all) sum += speed;
  ASSERT_EQ(total.size(), all.size());
  EXPECT_EQ(total.Mean(), sum / static_cast<double>(all.size()));
  EXPECT_EQ(total.Maximum(), all.back());
  for (const double share : {0.0, 0.01, 0.5, 0.85, 1.0}) {
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(all.size())));
    EXPECT_EQ(total.Percentile(share), all[std::clamp<std::size_t>(rank, 1, all.size()) - 1])
        << share;
  }
  for (const float limit : {0.0f, 80.0f, 100.0f, 179.0f, 200.0f}) {
    const auto above = static_cast<std::uint64_t>(all.end() - std::upper_bound(all.begin(), all.end(), limit));
    EXPECT_EQ(total.CountAbove(limit), above) << limit;
  }
  // Adding after the figures were read carries on from the folded runs.
  total.Add(500.0f);
  EXPECT_EQ(total.Maximum(), 500.0);
  EXPECT_EQ(total.size(), all.size() + 1);
  EXPECT_TRUE(SpeedTally().empty());
  EXPECT_EQ(SpeedTally().Percentile(0.5), 0.0);
}

}  // namespace
}  // namespace owb
