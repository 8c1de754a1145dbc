#pragma once
// The Geocounts export: one tagged text file per run, either the axle counts of the selected
// lanes per report interval ("T" lines) or every vehicle with its speed, class, wheelbase and
// axle spacings ("V" lines). Each line starts with its tag; the header names the file kind
// ("GK"), the program ("FV"), the units ("FU"), the period ("SR"), the counter ("SN"), the lanes
// ("SC") and the time resolution ("TD"). Geocounts accepts intervals of 1, 5, 15 and 60 minutes
// only; any other interval ends the file with an "FE" line.
//
// With a station text the file is named from it in the folder of the file list, and the first
// entry of the range selection decides its kind and lanes; without one the first node of the
// file list is the file. Only one file is written even when more kinds are selected.

#include <cstdint>
#include <string>
#include <string_view>

#include "exports/export_driver.h"
#include "exports/export_file.h"

namespace owb {

// The writer of export type 9 (the driver's table calls it).
int WriteGeocountsExport(ExportJob& job);

inline constexpr std::string_view kGeocountsIdentifier = "e2a9f07d-8b3e-4c1f-a5d6-7e08b9c2f413";

// The direction code of a lane from its name: 1 north, 2 north-east ... 8 north-west, 9 a
// north-south total, 0 another total, 255 anything else.
int GeocountsDirectionCode(std::string_view laneName);

// The location as an "SL" line holds it: backslashes doubled, then a backslash before every
// comma.
std::string GeocountsEscape(std::string_view text);

// A length in centimetres as the vehicle file gives it: metres for a metric study, otherwise
// feet from whole inches.
double GeocountsLength(std::int64_t centimetres, bool metric);

}  // namespace owb
