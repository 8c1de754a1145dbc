#include "cli/shell_words.h"

#include <string_view>

namespace owb {
namespace {

// An option name is "/" followed by letters and digits only ("/O", "/EF", "/L1NAME").
bool IsOptionName(std::string_view word) {
  if (word.size() < 2 || word[0] != '/') return false;
  for (char c : word.substr(1)) {
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

bool NeedsQuotes(std::string_view word) {
  if (IsOptionName(word)) return false;
  return word.find(' ') != std::string_view::npos || word.find('/') != std::string_view::npos ||
         word.empty();
}

void AppendWord(std::string& line, std::string_view word) {
  if (!line.empty()) line.push_back(' ');
  if (NeedsQuotes(word)) {
    line.push_back('"');
    line.append(word);
    line.push_back('"');
  } else {
    line.append(word);
  }
}

}  // namespace

std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  if (argc > 0) AppendWord(line, argv[0]);
  // The words between two option names are one value that the shell split at its blanks.
  std::string value;
  bool haveValue = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (IsOptionName(word)) {
      if (haveValue) AppendWord(line, value);
      value.clear();
      haveValue = false;
      AppendWord(line, word);
      continue;
    }
    if (haveValue) value.push_back(' ');
    value.append(word);
    haveValue = true;
  }
  if (haveValue) AppendWord(line, value);
  return line;
}

}  // namespace owb
