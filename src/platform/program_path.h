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

// The executable named name in the running executable's folder; empty when the system cannot
// tell where the running one lies.
std::string SiblingExecutablePath(const std::string& name);

// Replaces the running program with the executable at path, given argv (argv[0] stays the
// name the user typed). Returns only when it could not be started, with the error number.
int ReplaceProgram(const std::string& path, char** argv);

}  // namespace owb
