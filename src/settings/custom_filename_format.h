#pragma once
// The user's own file name format for the PRN exports: a text with tokens such as "%STATION%",
// and free texts for the four directions and four data types. Stored under the export settings
// key in its own subkey.

#include <array>
#include <string>
#include <string_view>

#include "platform/registry_access.h"

namespace owb {

inline constexpr std::string_view kCustomFilenameFormatSubkey = "CustomFilenameFormat";

struct CustomFilenameFormat {
  std::string formatString;
  bool removeLeadingZeros = false;      // STATION and IDNUM written as plain integers
  std::array<std::string, 4> dirText;   // directions (lanes) 1..4
  std::array<std::string, 4> typeText;  // volume, class, speed, speed-by-class data

  bool operator==(const CustomFilenameFormat&) const = default;
};

// keyPath holds the values: the format string, the leading-zeros flag and the numbered
// direction and type texts; missing values read as empty or off.
void LoadCustomFilenameFormat(CustomFilenameFormat& format, RegistryStore& store,
                              std::string_view keyPath, RegistryErrors& errors);
void SaveCustomFilenameFormat(const CustomFilenameFormat& format, RegistryStore& store,
                              std::string_view keyPath, RegistryErrors& errors);

}  // namespace owb
