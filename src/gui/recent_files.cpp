/*
 * Keeps a newest-first list of paths without duplicates and with at most kMaxEntries entries.
 * ValueName maps position i to the registry value "File" followed by i+1, so Load and Save use the
 * same names for the same positions.
 */
#include "gui/recent_files.h"

#include <algorithm>

namespace owb {
namespace {

std::string ValueName(std::size_t i) { return "File" + std::to_string(i + 1); }

}  // namespace

void RecentFiles::Add(const std::string& path) {
  if (path.empty()) return;
  auto found = std::find(paths_.begin(), paths_.end(), path);
  if (found != paths_.end()) paths_.erase(found);
  paths_.insert(paths_.begin(), path);
  // Inserting first and trimming afterwards drops the last entry. With ten paths listed, a new
  // path makes eleven, and the tenth, which is the oldest, is cut off.
  if (paths_.size() > kMaxEntries) paths_.resize(kMaxEntries);
}

void RecentFiles::Load(RegistryStore& store, std::string_view programKey, RegistryErrors& errors) {
  paths_.clear();
  RegistryReader key = RegistryReader(store, programKey, errors).Sub(kRecentFilesSubkey);
  for (std::size_t i = 0; i < kMaxEntries; ++i) {
    std::string path;
    // A path that appears twice in the registry is kept only at its first position, so the loaded
    // list keeps Add's rule of no duplicates.
    if (key.Read(ValueName(i), path) && !path.empty() &&
        std::find(paths_.begin(), paths_.end(), path) == paths_.end()) {
      paths_.push_back(path);
    }
  }
}

void RecentFiles::Save(RegistryStore& store, std::string_view programKey, RegistryErrors& errors) const {
  RegistryWriter key = RegistryWriter(store, programKey, errors).Sub(kRecentFilesSubkey);
  store.BeginBatch();
  // Every one of the kMaxEntries names is visited. Names past the list's end are deleted so that
  // values left from an earlier, longer list are not read back by Load.
  for (std::size_t i = 0; i < kMaxEntries; ++i) {
    if (i < paths_.size()) {
      key.String(ValueName(i), paths_[i]);
    } else {
      key.Delete(ValueName(i));
    }
  }
  store.EndBatch();
}

}  // namespace owb
