// Which rule or handling made each vehicle, recorded while classifying and told in the rule
// tree's words.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "processing/explain_vehicle.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"
#include "schemes/rule_evaluation.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::Traffic;

// The same spacing is given to the layout and to every generated vehicle, so the hoses are decoded
// where the traffic crossed them.
constexpr int kExplainSpacing = 200;
constexpr StreamEncoding kExplainEncoding = StreamEncoding::kNibbleHigh;

// Builds one rule. The index picks the measured item for indexed tests, so index 1 on an
// axle-spacing test is told as "Axle Spacing #1".
RULE_DATA Rule(std::uint32_t type, std::uint32_t min, std::uint32_t max, std::uint32_t result, std::uint32_t value,
               std::uint32_t index = 0) {
  RULE_DATA r;
  r.testType = static_cast<decltype(r.testType)>(type);
  r.testIndex = index;
  r.minValue = min;
  r.maxValue = max;
  r.resultType = static_cast<decltype(r.resultType)>(result);
  r.resultValue = value;
  return r;
}

class ExplainFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two-axle vehicles are class 2; three axles go on to a spacing test: a short first spacing
    // makes class 5, anything else is left to the unclassified handling.
    scheme_.SetClassCount(13);
    scheme_.maxAxleSpacing = 1000;
    scheme_.groupAxleSpacing = 200;
    scheme_.AddRule(Rule(kTestNumAxles, 2, 2, kResultClassify, 2));
    const RuleIndex three = scheme_.AddRule(Rule(kTestNumAxles, 3, 3, kResultContinueTesting, 0));
    // Added under the three-axle rule, so it is tested only after that rule says to continue.
    scheme_.AddRule(Rule(kTestAxleSpacing, 0, 350, kResultClassify, 5, 1), three);
  }
  void Run(const Traffic& traffic, bool metric = true) {
    test::SetUpStudy(study_, kExplainEncoding, test::OneLanePair(kExplainSpacing));
    study_.settings.metric = metric ? 1 : 0;
    // The scheme is copied into the study, and PrepareWorkingScheme builds the working scheme from
    // it. The handling values below are set on that working copy, so they must come after
    // preparation.
    study_.studyScheme = std::make_unique<ClassificationScheme>(scheme_);
    RuleIndexMaxima maxima;
    ASSERT_EQ(PrepareWorkingScheme(study_.studyScheme.get(), study_.workingScheme, maxima), 0);
    study_.maxAxleSpacingIndex = maxima.maxAxleSpacingIndex;
    study_.workingScheme->unclassifiedHandling = handling_;
    // The stored classes are one below the told ones: alwaysClass 12 is told as class 13, and
    // divideClass 1 as class 2.
    study_.workingScheme->alwaysClass = 12;
    study_.workingScheme->alwaysCount = 1;
    study_.workingScheme->divideBy = 2.5f;
    study_.workingScheme->divideClass = 1;
    test::RunSegment(study_, traffic.Stream(), totals_);
  }
  std::vector<std::string> Explained() const {
    std::vector<std::string> out;
    for (const VEHICLE_DATA& v : study_.derived.vehicles) {
      out.push_back(ExplainVehicle(v, study_.workingScheme.get(), study_.settings.metric != 0));
    }
    return out;
  }

  ClassificationScheme scheme_;
  std::uint8_t handling_ = kHandlingAlwaysClassify;
  DeviceData study_;
  COUNTER_DATA totals_;
};

TEST_F(ExplainFixture, ClassifiedVehiclesCarryTheRulePathFromTheTopLevelDown) {
  Traffic traffic(kExplainEncoding);
  traffic.Car(10.0, 60.0, 300, kExplainSpacing);
  traffic.Vehicle(0, 1, kExplainSpacing, 15.0, 45.0, {300, 130});  // class 5
  // The first spacing of 420 is above the 350 limit, so no rule classifies this vehicle and the
  // always-classify handling applies.
  traffic.Vehicle(0, 1, kExplainSpacing, 20.0, 45.0, {420, 130});  // no rule: always class 13
  Run(traffic);
  ASSERT_EQ(study_.derived.vehicles.size(), 3u);
  EXPECT_EQ(Explained(), (std::vector<std::string>{
                             "if Num Axles is 2 then Classify as 2",
                             "if Num Axles is 3 then > if Axle Spacing #1 is between 0 and 350 then Classify as 5",
                             "unclassified: always classified as class 13"}));
  EXPECT_EQ(study_.derived.vehicles[1].vehicleClass, 5);
}

TEST_F(ExplainFixture, SpacingsAreToldInTheStudysUnit) {
  Traffic traffic(kExplainEncoding);
  traffic.Vehicle(0, 1, kExplainSpacing, 15.0, 45.0, {300, 130});
  Run(traffic, /*metric=*/false);
  // The same limit of 350 is converted to the non-metric unit and told as 138.
  EXPECT_EQ(Explained(),
            (std::vector<std::string>{"if Num Axles is 3 then > if Axle Spacing #1 is between 0 and 138 then Classify as 5"}));
}

TEST_F(ExplainFixture, DividedAndUnrecordedVehiclesSayWhatMadeThem) {
  handling_ = kHandlingDivide;
  Traffic traffic(kExplainEncoding);
  // Five axles divided by 2.5 give two vehicles, each explained by the divide handling.
  traffic.Vehicle(0, 1, kExplainSpacing, 20.0, 45.0, {420, 130, 130, 130});  // 5 axles: two vehicles
  Run(traffic);
  EXPECT_EQ(Explained(), (std::vector<std::string>{"unclassified: axles divided by 2.5 into class 2",
                                                   "unclassified: axles divided by 2.5 into class 2"}));
  VEHICLE_DATA unrecorded;
  // A default vehicle, or one naming a rule beyond the scheme, is explained as an empty string.
  EXPECT_EQ(ExplainVehicle(unrecorded, study_.workingScheme.get(), true), "");
  VEHICLE_DATA damaged;
  damaged.madeBy = kMadeByRule;
  damaged.rule = 999;  // beyond the scheme's rules
  EXPECT_EQ(ExplainVehicle(damaged, study_.workingScheme.get(), true), "");
}

}  // namespace
}  // namespace owb
