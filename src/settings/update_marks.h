#pragma once
// Two texts the software-update check keeps under the preferences key: the program version that
// last ran, and the version whose second update offer the user chose to ignore.

#include <string>

#include "settings/registry_fields.h"

namespace owb {

inline constexpr StoredValue<std::string> kCurVersionValue{"CurVersion"};
inline constexpr StoredValue<std::string> kIgnoreSecondUpdateValue{"IgnoreSecondUpdate"};

}  // namespace owb
