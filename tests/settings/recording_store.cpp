/*
 * Logs each Put as a text line and then passes the write on to the memory store. Written and
 * SubkeysWritten answer later questions by parsing those lines again: the text before the first
 * space is the path below the base key plus the value name, and a backslash in it marks a subkey.
 */
#include "settings/recording_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>
#include <variant>

namespace owb::test {
namespace {

// Gives the type and then the value. Any alternative that is not a string, bool or double is
// printed as int. Strings are quoted but not escaped.
std::string Describe(const RegValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return "string \"" + v + "\"";
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "bool 1" : "bool 0";
        } else if constexpr (std::is_same_v<T, double>) {
          return fmt::format("double {}", v);
        } else {
          return fmt::format("int {}", v);
        }
      },
      value);
}

}  // namespace

bool RecordingStore::Put(std::string_view key, std::string_view name, const RegValue& value) {
  std::string path = NormaliseKeyPath(key);
  // With base Software\X and key Software\X\Exporting, the path becomes \Exporting and then
  // Exporting\, so the line reads Exporting\Interval int 60. A key equal to the base leaves an
  // empty path, so the line starts with the bare name.
  if (path.compare(0, base_.size(), base_) == 0) path.erase(0, base_.size());
  if (!path.empty() && path.front() == '\\') path.erase(0, 1);
  if (!path.empty()) path += '\\';
  written_.push_back(path + std::string(name) + " " + Describe(value));
  return MemoryRegistryStore::Put(key, name, value);
}

std::vector<std::string> RecordingStore::Written(bool topLevelOnly) const {
  if (!topLevelOnly) return written_;
  std::vector<std::string> top;
  for (const std::string& line : written_) {
    // Only the path-and-name part is searched for a backslash, so a backslash inside a string
    // value does not drop the line.
    if (line.substr(0, line.find(' ')).find('\\') == std::string::npos) top.push_back(line);
  }
  return top;
}

std::vector<std::string> RecordingStore::SubkeysWritten() const {
  std::vector<std::string> subkeys;
  for (const std::string& line : written_) {
    const std::string path = line.substr(0, line.find(' '));
    const std::size_t slash = path.find('\\');
    if (slash == std::string::npos) continue;
    const std::string subkey = path.substr(0, slash);
    // The linear search drops repeats and keeps the order of first writes.
    if (std::find(subkeys.begin(), subkeys.end(), subkey) == subkeys.end()) {
      subkeys.push_back(subkey);
    }
  }
  return subkeys;
}

}  // namespace owb::test
