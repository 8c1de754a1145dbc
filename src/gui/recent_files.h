#pragma once
// The ten most recently opened study files, newest first, kept under the program's registry key
// in the subkey "RecentFiles" as the values "File1" to "File10".

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_access.h"

namespace owb {

class RecentFiles {
 public:
  static constexpr std::size_t kMaxEntries = 10;

  // A path already listed moves to the top; a new one goes on top and the oldest falls off.
  void Add(const std::string& path);
  const std::vector<std::string>& paths() const { return paths_; }

  // Reads File1..File10 of the subkey; missing or empty values end nothing, they are skipped.
  void Load(RegistryStore& store, std::string_view programKey, RegistryErrors& errors);
  // Writes the list as File1.. and removes the values beyond it.
  void Save(RegistryStore& store, std::string_view programKey, RegistryErrors& errors) const;

 private:
  std::vector<std::string> paths_;
};

inline constexpr char kRecentFilesSubkey[] = "RecentFiles";

}  // namespace owb
