/*
 * Finds the running executable through the Linux /proc/self/exe link and derives paths from it:
 * the installation prefix two folders up and sibling executables in the same folder. It also
 * replaces the process image with a given executable.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace owb {

std::string RunningExecutablePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string InstallationPrefixOf(const std::string& executablePath) {
  if (executablePath.empty()) return {};
  // For "/opt/x/bin/prog" the two parent_path steps give "/opt/x", returned as "/opt/x/".
  const std::filesystem::path prefix = std::filesystem::path(executablePath).parent_path().parent_path();
  std::string text = prefix.string();
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

std::string SiblingExecutablePath(const std::string& name) {
  const std::string self = RunningExecutablePath();
  if (self.empty()) return {};
  return (std::filesystem::path(self).parent_path() / name).string();
}

int ReplaceProgram(const std::string& path, char** argv) {
  // By its full path, never looked up on the PATH: the sibling is part of this installation.
  ::execv(path.c_str(), argv);
  return errno;
}

}  // namespace owb
