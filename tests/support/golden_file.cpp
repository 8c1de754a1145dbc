/*
 * Compares output with a golden file byte for byte, or rewrites the golden file when
 * OWB_UPDATE_GOLDEN is exactly 1. When the bytes differ, both texts are split into lines that keep
 * their LF, and the first unequal line is found. The failure message shows that line from both
 * texts, with CR, LF and other control bytes escaped, together with the line before it and both
 * sizes. A missing golden file fails unless updating is on.
 */
#include "support/golden_file.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/temp_dir.h"

namespace owb::test {
namespace {

// Lines with their terminators kept, so a missing CR shows.
std::vector<std::string> Lines(const std::string& bytes) {
  // For the bytes a, CR, LF, b the lines are "a CR LF" and "b"; empty input gives no lines.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(at, next - at));
    at = next;
  }
  return lines;
}

std::string Visible(const std::string& line) {
  std::string out;
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u >= 0x7F) {
      // Other bytes below space, and from 0x7F up, print as two hex digits; a tab becomes \x09.
      out += fmt::format("\\x{:02X}", u);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool UpdatingGoldenFiles() {
  const char* update = std::getenv("OWB_UPDATE_GOLDEN");
  // Any other value, such as 0 or true, leaves comparison on.
  return update != nullptr && std::string(update) == "1";
}

::testing::AssertionResult MatchesGoldenFile(const std::string& actual,
                                             const std::string& goldenPath) {
  if (UpdatingGoldenFiles()) {
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
    WriteWholeFile(goldenPath, actual);
    return ::testing::AssertionSuccess() << "updated " << goldenPath;
  }
  if (!std::filesystem::exists(goldenPath)) {
    return ::testing::AssertionFailure()
           << "no golden file " << goldenPath << " (run with OWB_UPDATE_GOLDEN=1 to make it)";
  }
  const std::string expected = ReadWholeFile(goldenPath);
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::vector<std::string> want = Lines(expected);
  const std::vector<std::string> got = Lines(actual);
  // If one text only lacks trailing lines, the scan stops at the shorter line count, and the
  // missing side shows (end of file).
  std::size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  auto failure = ::testing::AssertionFailure();
  failure << goldenPath << ": " << actual.size() << " bytes written, " << expected.size()
          << " expected; first difference at line " << line + 1 << "\n";
  // When the first line already differs, there is no line before it to show.
  if (line > 0) failure << "    before:   " << Visible(want[line - 1]) << "\n";
  failure << "  expected:   " << (line < want.size() ? Visible(want[line]) : "(end of file)") << "\n"
          << "  written:    " << (line < got.size() ? Visible(got[line]) : "(end of file)") << "\n"
          << "(OWB_UPDATE_GOLDEN=1 rewrites the golden files)";
  return failure;
}

}  // namespace owb::test
