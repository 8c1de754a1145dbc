#pragma once
// The lines the command line says to a person: why a study file could not be opened or saved
// (in words, from the result and what the file system shows), and what a step achieved.

#include <cstdint>
#include <string>

#include "study/device_data.h"

namespace owb {

// "no such file", "it is a folder", "not a study data file", ... for a failed load. osError is
// the operating system's reason when the loader gave one (0 when not).
std::string OpenProblem(const std::string& path, std::int32_t result, int osError = 0);

// "the folder does not exist", "the file name must end in .owb", ... for a failed save.
std::string SaveProblem(const std::string& path, std::int32_t result, int osError = 0);

// A count with its thousands set apart by blanks, as people read it: "46 709".
std::string GroupedNumber(long long value);

// How long the study's traffic runs, from its first data to the end of its last busy minute:
// "6 days 23 h", "5 h"; empty when it has no data.
std::string DataLengthText(const DeviceData& study);

// The vehicles and the length of the data of a processed study: "46 709 vehicles, 7 days".
std::string StudyExtentText(const DeviceData& study);

}  // namespace owb
