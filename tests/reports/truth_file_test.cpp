// Reading the traffic generator's ground truth: what the generator writes reads back, and text
// that is not a truth file is refused with the line that is wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "reports/truth_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/truth_csv.h"

namespace owb {
namespace {

// Writes one scenario with the generator's own writer, then reads the file back with the report's
// reader.
TEST(TruthFile, ReadsWhatTheGeneratorWrites) {
  trafficgen::Scenario s;
  LAYOUT_DATA layout;
  layout.lanes[0].name = "Northbound";
  // A comma and quotes in a lane name force quoting in the CSV; the vehicle fields must still line
  // up afterwards.
  layout.lanes[1].name = "South, \"old\" road";  // quoted, with a comma and quotes
  std::vector<trafficgen::Vehicle> vehicles(2);
  vehicles[0].seconds = 1.25;
  vehicles[0].speedKmh = 84.3;
  vehicles[0].lane = 1;
  vehicles[0].vehicleClass = 2;
  vehicles[0].axles = 2;
  vehicles[0].modelIndex = 1;
  vehicles[0].spacingsCm = {271};
  vehicles[1].seconds = 2.5;
  vehicles[1].speedKmh = 77.0;
  vehicles[1].lane = 2;
  vehicles[1].vehicleClass = 9;
  vehicles[1].axles = 5;
  vehicles[1].modelIndex = 15;
  vehicles[1].spacingsCm = {500, 130, 1000, 130};
  vehicles[1].following = true;
  std::vector<trafficgen::Fault> faults;
  // Fault rows are counted in faultRows but never appear among the vehicles.
  faults.push_back({trafficgen::FaultKind::Echo, 1.27, 0, 0, 1});
  faults.push_back({trafficgen::FaultKind::Stray, 3.5, 3});

  test::TempDir dir;
  // Binary mode keeps the line endings exactly as the writer emits them.
  std::FILE* f = std::fopen(dir.File("t.csv").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(trafficgen::WriteTruth(f, s, layout, vehicles, faults));
  std::fclose(f);

  TruthFile truth;
  std::string error;
  // On failure the parser's message is shown.
  ASSERT_TRUE(ReadTruthFile(dir.File("t.csv"), truth, error)) << error;
  ASSERT_EQ(truth.vehicles.size(), 2u);
  EXPECT_EQ(truth.faultRows, 2);
  const TruthVehicle& car = truth.vehicles[0];
  EXPECT_DOUBLE_EQ(car.seconds, 1.25);
  EXPECT_EQ(car.lane, 1);
  EXPECT_EQ(car.vehicleClass, 2);
  EXPECT_EQ(car.axles, 2);
  EXPECT_DOUBLE_EQ(car.speedKmh, 84.3);
  // A vehicle carries one spacing fewer than its axles: two axles give one spacing, five axles
  // give four.
  EXPECT_EQ(car.spacingsCm, std::vector<std::int32_t>{271});
  const TruthVehicle& truck = truth.vehicles[1];
  EXPECT_EQ(truck.lane, 2);
  EXPECT_EQ(truck.vehicleClass, 9);
  EXPECT_EQ(truck.spacingsCm, (std::vector<std::int32_t>{500, 130, 1000, 130}));
  // The detail joins a model description with "; following" because the following flag is set.
  EXPECT_EQ(truck.detail, "tractor with tandem semitrailer; following");
}

TEST(TruthFile, FindsItsColumnsByNameAndAcceptsCrLf) {
  TruthFile truth;
  std::string error;
  // Columns are found by header name in any order, and the unknown extra column is ignored. CRLF
  // endings and a trailing blank line are accepted.
  ASSERT_TRUE(ParseTruthText("spacings_cm,lane,extra,class,axles,speed_kmh,seconds,record\r\n"
                             "240,3,x,2,2,50.5,10.5,vehicle\r\n"
                             "\r\n",
                             truth, error))
      << error;
  ASSERT_EQ(truth.vehicles.size(), 1u);
  EXPECT_EQ(truth.vehicles[0].lane, 3);
  EXPECT_DOUBLE_EQ(truth.vehicles[0].seconds, 10.5);
  // Without a detail column the detail stays empty.
  EXPECT_EQ(truth.vehicles[0].detail, "");
}

TEST(TruthFile, RefusesTextThatIsNoTruthNamingTheLine) {
  const std::string header = "record,seconds,lane,class,axles,speed_kmh,spacings_cm\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "the truth file is empty"},
      {"record,seconds,lane\nvehicle,1,1\n", "line 1: not a truth file"},
      {header + "vehicle,1.0,5,2,2,80,250\n", "line 2: the vehicle's lane cannot be read"},
      {header + "vehicle,1.0,1,2,2,80,250\nvehicle,x,1,2,2,80,250\n", "line 3: the vehicle's seconds"},
      {header + "vehicle,1.0,1,2,3,80,250\n", "line 2: the vehicle's spacings_cm (one per axle"},
      {header + "vehicle,1.0,1,2,2,80,25x\n", "line 2: the vehicle's spacings_cm"},
      {header + "vehicle,1.0,1,0,2,80,250\n", "line 2: the vehicle's class"},
      {header + "vehicle,1.0,1,2,2,-4,250\n", "line 2: the vehicle's speed_kmh"},
      {header + "vehicle,1.0,1,2,2,80,\"250\n", "line 2: a quoted field is not closed"},
  };
  for (const auto& c : cases) {
    TruthFile truth;
    std::string error;
    EXPECT_FALSE(ParseTruthText(c.text, truth, error)) << c.text;
    // rfind(prefix, 0) is 0 only when the message starts with the expected text, so more detail
    // may follow it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
  TruthFile truth;
  std::string error;
  // A path that cannot be opened gives a fixed message with no line number.
  EXPECT_FALSE(ReadTruthFile("/nonexistent/truth.csv", truth, error));
  EXPECT_EQ(error, "the truth file cannot be read");
}

}  // namespace
}  // namespace owb
