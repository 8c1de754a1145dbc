/*
 * Keeps one export folder and an ordered list of file names, each with its kind and section. Names
 * are checked before they are stored, and GetEntry joins the folder back on so callers get full
 * paths by position.
 */
#include "exports/filename_selection.h"

#include "exports/safe_file_name.h"

namespace owb {

void FilenameSelection::Clear() {
  directory_.clear();
  nodes_.clear();
}

void FilenameSelection::SetDirectory(std::string_view directory) {
  directory_ = directory;
  if (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

int FilenameSelection::Append(std::string_view name, std::int32_t kind, std::uint32_t section) {
  // A name IsUsableFileName refuses is never stored, so every stored name can later be joined to
  // the folder.
  if (!IsUsableFileName(name)) return 1;
  nodes_.push_back({std::string(name), kind, section});
  return 0;
}

int FilenameSelection::GetEntry(int n, std::string& fullPath, std::int32_t& kind,
                                std::uint32_t& section) const {
  if (n < 1 || n > Count()) return 1;
  const FilenameNode& node = nodes_[static_cast<std::size_t>(n - 1)];
  fullPath = JoinExportPath(directory_, node.name);
  kind = node.kind;
  section = node.section;
  return 0;
}

}  // namespace owb
