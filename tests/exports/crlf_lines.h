#pragma once
// The export files end every line with CR LF: a test splits a written file into its lines and
// marks a last line that lacks the ending, so a missing CR LF shows in the failure.

#include <string>
#include <vector>

namespace owb::test {

inline std::vector<std::string> CrlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace owb::test
