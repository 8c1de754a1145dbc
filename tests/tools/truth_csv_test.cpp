// The ground truth as text: vehicle rows, then fault rows, byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "traffic-gen/truth_csv.h"

namespace owb::trafficgen {
namespace {

// The echo row repeats vehicle 0's lane, direction, class, axles and speed but leaves spacings and
// length blank. The stray row fills only its time and channel.
TEST(TruthCsv, WritesVehiclesThenFaults) {
  Scenario s;
  // Starting two seconds before midnight makes vehicle 1 cross into the next day: 23:59:58 +
  // 2.0000005 s prints as 00:00:00.000001, rounded to the microsecond.
  s.start = QVDateTime::FromParts(2025, 3, 3, 23, 59, 58);
  LAYOUT_DATA layout;
  layout.lanes[0].name = "Northbound";
  // This name exercises CSV quoting: the field is wrapped in quotes and each inner quote is
  // doubled.
  layout.lanes[1].name = "South, \"old\" road";

  std::vector<Vehicle> vehicles(2);
  vehicles[0].seconds = 1.25;
  vehicles[0].speedKmh = 84.3;
  vehicles[0].lane = 1;
  vehicles[0].vehicleClass = 2;
  vehicles[0].axles = 2;
  vehicles[0].modelIndex = 1;  // passenger car
  vehicles[0].spacingsCm = {271};
  vehicles[0].wheelbaseCm = 271;
  vehicles[1].seconds = 2.0000005;
  vehicles[1].speedKmh = 77.0;
  vehicles[1].lane = 2;
  vehicles[1].vehicleClass = 9;
  vehicles[1].axles = 5;
  vehicles[1].modelIndex = 15;  // tractor with tandem semitrailer
  vehicles[1].spacingsCm = {500, 130, 1000, 130};
  vehicles[1].wheelbaseCm = 1760;
  // following adds "; following" after the model description in the detail column.
  vehicles[1].following = true;

  std::vector<Fault> faults;
  faults.push_back({FaultKind::Echo, 1.27, 0, 0, 1});
  // The stray at 3.5 s lands at 00:00:01.500000 and carries no vehicle data.
  faults.push_back({FaultKind::Stray, 3.5, 3});
  Fault corrupt;
  // A corrupt row has no time at all; its detail gives the offset and the byte before and after,
  // in hex.
  corrupt.kind = FaultKind::Corrupt;
  corrupt.offset = 1234;
  corrupt.before = 0x91;
  corrupt.after = 0x1F;
  faults.push_back(corrupt);

  test::TempDir dir;
  std::FILE* f = std::fopen(dir.File("t.csv").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(WriteTruth(f, s, layout, vehicles, faults));
  std::fclose(f);
  EXPECT_EQ(test::ReadWholeFile(dir.File("t.csv")),
            "record,time,seconds,lane,direction,class,axles,speed_kmh,spacings_cm,length_cm,channel,detail\n"
            "vehicle,2025-03-03 23:59:59.250000,1.250000,1,Northbound,2,2,84.3,271,271,,passenger car\n"
            "vehicle,2025-03-04 00:00:00.000001,2.000001,2,\"South, \"\"old\"\" road\",9,5,77.0,500;130;1000;130,1760,,"
            "tractor with tandem semitrailer; following\n"
            "echo,2025-03-03 23:59:59.270000,1.270000,1,Northbound,2,2,84.3,,,A,axle 1\n"
            "stray,2025-03-04 00:00:01.500000,3.500000,,,,,,,,D,\n"
            "corrupt,,,,,,,,,,,offset 1234: 0x91 -> 0x1F\n");
}

}  // namespace
}  // namespace owb::trafficgen
