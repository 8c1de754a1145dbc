#pragma once
// The ground truth that the traffic generator writes beside a generated study: one row per
// vehicle that drove over the hoses (its lane, class, axles, speed and spacings), then one row per
// fault it injected. Read here so that what the program found can be compared with what drove.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace owb {

struct TruthVehicle {
  double seconds = 0.0;  // front axle on the lane's A hose, since the study start
  int lane = 0;          // 1..4
  int vehicleClass = 0;
  int axles = 0;
  double speedKmh = 0.0;
  std::vector<std::int32_t> spacingsCm;  // axle 1 to 2, 2 to 3, ...
  std::string detail;                    // the generator's description of the vehicle
};

struct TruthFile {
  std::vector<TruthVehicle> vehicles;  // in the file's order (time order)
  std::int64_t faultRows = 0;          // echoes, missed axles, stray pulses, corrupt bytes, ...
};

// Parses the text of a truth file; false with a reason naming the line when it is not one.
bool ParseTruthText(std::string_view text, TruthFile& out, std::string& error);

// Reads and parses the file at path; false with a reason when it cannot be read or parsed.
bool ReadTruthFile(const std::string& path, TruthFile& out, std::string& error);

}  // namespace owb
