#pragma once
// Appending lines to the shared log file. Several copies of the program may write at once; an
// exclusive lock around each append keeps every line whole and in the order written.

#include <string>
#include <string_view>

namespace owb {

enum class AppendResult : int {
  Ok = 0,
  CannotOpen = 1,   // the file can neither be opened nor created
  CannotSeek = 2,   // the end of the file cannot be reached
  WriteFailed = 3,  // the write fails
};

AppendResult AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace owb
