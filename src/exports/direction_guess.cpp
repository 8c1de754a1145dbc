#include "exports/direction_guess.h"

#include <array>
#include <string>

namespace owb {
namespace {

struct DirectionNames {
  std::int32_t code;
  std::array<std::string_view, 5> names;  // empty past the last name
};

// Names are compared with the lane name cut to seven characters, so "northbound" is "northbo".
constexpr std::array<DirectionNames, 8> kDirections = {{
    {1, {"north", "northbo", "north b", "nb", "n"}},
    {2, {"northea", "north e", "ne"}},
    {3, {"east", "eastbou", "east bo", "eb", "e"}},
    {4, {"southea", "south e", "se"}},
    {5, {"south", "southbo", "south b", "sb", "s"}},
    {6, {"southwe", "south w", "sw"}},
    {7, {"west", "westbou", "west bo", "wb", "w"}},
    {8, {"northwe", "north w", "nw"}},
}};

}  // namespace

std::int32_t GuessDirectionCode(std::string_view laneName) {
  std::string key(laneName.substr(0, 7));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const DirectionNames& d : kDirections) {
    for (std::string_view name : d.names) {
      if (!name.empty() && name == key) return d.code;
    }
  }
  return 0;
}

bool IsIndotPositive(std::string_view laneName) {
  return laneName.starts_with("Nort") || laneName.starts_with("East");
}

}  // namespace owb
