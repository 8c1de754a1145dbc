#pragma once
// The software update's setup for the running program: the download folder's address (a setting
// under the preferences key), where the program is installed, and the maker's public key.

#include <functional>
#include <string>
#include <string_view>

#include "online/web_updater.h"
#include "platform/registry_store.h"

namespace owb {

// The maker's download folders for releases and for pre-releases.
inline constexpr std::string_view kReleaseUpdateAddress =
    "https://www.brenmoor.com/downloads/owb-update/";
inline constexpr std::string_view kBetaUpdateAddress =
    "https://www.brenmoor.com/downloads/owb-update-beta/";

// The string value under the preferences key that replaces the address; absent or empty: the
// folder of the build's kind (release or pre-release).
inline constexpr std::string_view kUpdateAddressValue = "UpdateAddress";

// The address in use, always ending with '/'.
std::string UpdateAddress(RegistryStore& store, std::string_view registryKey, bool prerelease);

// Everything the updater needs for the program that is running: the address setting, the
// installation prefix and program path found from the running executable, and the compiled-in
// public key. compareVersion is OWBBase::CompareVersion; log appends to the program's log and
// logExchange is the "WebUpdateLogging" preference.
UpdateSetup RunningProgramUpdateSetup(RegistryStore& store, std::string_view registryKey,
                                      bool prerelease,
                                      std::function<int(std::string_view)> compareVersion,
                                      std::function<void(std::string_view)> log,
                                      bool logExchange);

}  // namespace owb
