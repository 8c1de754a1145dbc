/*
 * Makes a uniquely named folder under OWB_HOME, or under the system temporary folder when OWB_HOME
 * is unset or empty, and removes it with all its contents on destruction. The file helpers read
 * and write whole files as raw bytes.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace owb::test {

TempDir::TempDir() {
  const char* home = std::getenv("OWB_HOME");
  std::string base = home && *home ? std::string(home) : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(base);
  std::string pattern = base + "/t-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so pattern holds the created name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure in ec instead of throwing, so the destructor never
  // throws from here.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace owb::test
