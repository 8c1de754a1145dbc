/*
 * Turns outside text into file-name parts, checks whole names, and joins a name to its folder. One
 * character test, for separators and for control codes below 32 or equal to 127, serves both the
 * check and the replacement.
 */
#include "exports/safe_file_name.h"

#include <algorithm>

namespace owb {
namespace {

bool IsSeparatorOrControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  // The unsigned cast keeps bytes above 127, such as UTF-8 sequences, from reading as negative and
  // being taken for control characters.
  return c == '/' || c == '\\' || u < 32 || u == 127;
}

bool OnlyDots(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '.'; });
}

}  // namespace

bool IsUsableFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), IsSeparatorOrControl);
}

std::string SafeFileNamePart(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (IsSeparatorOrControl(c)) c = '-';
  }
  // Without this, ".." would pass the separator pass unchanged and name the parent folder; it
  // becomes "--", and "..." becomes "---".
  if (OnlyDots(out)) std::fill(out.begin(), out.end(), '-');
  return out;
}

std::string JoinExportPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  // A folder of "out" or "out/" with "a.csv" both give "out/a.csv".
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace owb
