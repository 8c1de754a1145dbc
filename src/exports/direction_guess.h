#pragma once
// Directions guessed from lane names, so that the agency exports start with the choice a
// technician would make for a lane named "Northbound" or "SB".

#include <cstdint>
#include <string_view>

namespace owb {

// The direction code of a lane name (1 NB, 2 NE, 3 EB, 4 SE, 5 SB, 6 SW, 7 WB, 8 NW), from its
// first seven characters in small letters; 0 when it is none of them.
std::int32_t GuessDirectionCode(std::string_view laneName);

// INDOT's positive direction: lanes whose names begin with "Nort" or "East".
bool IsIndotPositive(std::string_view laneName);

}  // namespace owb
