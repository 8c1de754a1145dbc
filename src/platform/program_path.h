#pragma once
// Where the running program lies: the executable and the installation it belongs to. An
// installation (or the build tree, which mirrors one) holds bin/orlenta-workbench beside
// share/orlenta-workbench/.

#include <string>

namespace owb {

// The full path of the running executable; empty when the system cannot tell.
std::string RunningExecutablePath();

// The installation folder of an executable at <prefix>/bin/<name>: "<prefix>/", with the
// trailing '/'; empty for an empty path.
std::string InstallationPrefixOf(const std::string& executablePath);

}  // namespace owb
