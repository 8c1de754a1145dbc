#pragma once
// Checks a TMG 2022 pipe-delimited file before it goes to an agency: the shape of every record
// (type letter, field count, direction and lane digits, State FIPS code, station ID, dates,
// counts) and the volume checks agencies run on submitted counts (seven or more consecutive
// hours of zero volume, days with fewer than 24 hours of data, a directional split more than
// ten points off 50/50).
//
//   std::vector<TmgFinding> findings = ValidateTmgText(text);
//   for (const TmgFinding& f : findings) puts(FormatTmgFinding(f).c_str());  // "line 3: ..."
//
// A finding names the line (from 1) it was found on; findings about a whole day name the day's
// first volume line. No finding means the file is clean.

#include <string>
#include <string_view>
#include <vector>

namespace owb {

struct TmgFinding {
  int line = 0;
  std::string text;
  bool operator==(const TmgFinding&) const = default;
};

// Checks the whole text of a TMG file (CR LF or LF line ends).
std::vector<TmgFinding> ValidateTmgText(std::string_view text);

// Reads and checks a file; false with the reason in error when it cannot be read.
bool ValidateTmgFile(const std::string& path, std::vector<TmgFinding>& findings,
                     std::string& error);

// "line N: text".
std::string FormatTmgFinding(const TmgFinding& finding);

}  // namespace owb
