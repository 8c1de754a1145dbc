#pragma once
// The PRN variants and the one-character direction code each writes for a lane.

#include <cstdint>
#include <string_view>

namespace owb {

// The variant of a PRN export type: 0 standard, 1 HDOT, 2 ConnDOT, 3 FDOT, 4 INDOT, 5 ODOT,
// 6 MnDOT; -1 for any other type.
int PrnVariantOf(std::int32_t exportType);

// The direction code of a lane in a variant, from the lane's direction letter (the first
// character of its name) and the direction text and code chosen for it in the export options.
char PrnDirectionCode(int variant, char letter, std::string_view directionText,
                      std::int32_t directionCode);

}  // namespace owb
