#pragma once
// The files an export writes: one output folder and, in order, each file's name with the kind
// it holds and the section or lane mask its writer reads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace owb {

struct FilenameNode {
  std::string name;  // without folder
  std::int32_t kind = 0;
  std::uint32_t section = 0;  // section 0..5 or lane mask, whichever the file's writer reads

  bool operator==(const FilenameNode&) const = default;
};

class FilenameSelection {
 public:
  void Clear();
  // A trailing '/' is dropped unless the folder is that one character.
  void SetDirectory(std::string_view directory);
  const std::string& directory() const { return directory_; }

  // Adds a file; 0 when added, 1 when the name would leave the folder (nothing is added).
  int Append(std::string_view name, std::int32_t kind, std::uint32_t section);

  int Count() const { return static_cast<int>(nodes_.size()); }
  const std::vector<FilenameNode>& nodes() const { return nodes_; }

  // Entry n (from 1) as its full path, kind and section; 1 when n is 0 or beyond the count.
  int GetEntry(int n, std::string& fullPath, std::int32_t& kind, std::uint32_t& section) const;

  bool operator==(const FilenameSelection&) const = default;

 private:
  std::string directory_;
  std::vector<FilenameNode> nodes_;
};

}  // namespace owb
